#!/usr/bin/python3
"""Runs a command inside its own display server and, if asked, its own session bus.

    display_session.py (--x11 | --wayland) [--scale N] [--bus] -- COMMAND...

--x11 starts Xvfb at 96 dpi; --wayland starts a headless weston with its debug protocols (so
weston-screenshooter works) at output scale N. --bus starts a private session bus, on which the
accessibility bus and its registry are activated when a program asks for them. The pytest
fixture `display` (session_fixtures.py) starts the same session around a test process.

No display number or socket name is fixed: Xvfb picks a free display and reports it through
-displayfd, weston gets a socket name of its own in a runtime folder of its own. Xvfb runs with
-noreset: by default it resets when its last client disconnects, and a client that connects
during the reset is refused. Every wait is bounded. At the end, however the command ended, every
process started here and everything they started is stopped and reaped: this process adopts the
orphans of its descendants (the bus daemons fork their own), since the init process of a
container may never reap them.
"""

import argparse
import contextlib
import ctypes
import os
import select
import signal
import socket
import subprocess
import sys
import tempfile
import time

from child_process import SetupError, cleanup_unstoppable, command_after_dashes, serve, signal_group, start

STARTUP_SECONDS = 20
STOP_SECONDS = 5
PR_SET_CHILD_SUBREAPER = 36


def read_line_from(fd, process, what):
    """The first line a server writes to fd once it is ready, waiting at most STARTUP_SECONDS."""
    deadline = time.monotonic() + STARTUP_SECONDS
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise SetupError(f"{what} did not report ready within {STARTUP_SECONDS} s")
        ready, _, _ = select.select([fd], [], [], remaining)
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                raise SetupError(f"{what} exited before it was ready (exit code {process.poll()})")
            data += chunk
    return data.decode().strip()


def start_reporting(command, what, environment, started):
    """Starts a server that writes one line to the file descriptor named in its command once it
    serves, and returns that line."""
    read_end, write_end = os.pipe()
    command = [argument.replace("{fd}", str(write_end)) for argument in command]
    try:
        started.append(start(command, environment, pass_fds=[write_end], stdin=subprocess.DEVNULL))
    finally:
        os.close(write_end)
    try:
        return read_line_from(read_end, started[-1], what)
    finally:
        os.close(read_end)


def start_xvfb(environment, started):
    display = start_reporting(
        ["Xvfb", "-displayfd", "{fd}", "-noreset", "-nolisten", "tcp", "-screen", "0", "1920x1080x24", "-dpi", "96"],
        "Xvfb", environment, started)
    environment["DISPLAY"] = ":" + display
    environment.pop("WAYLAND_DISPLAY", None)


def accepts_connections(path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


def start_weston(environment, scale, runtime_dir, started):
    # A name of its own too, though the folder alone keeps it apart from every other weston.
    name = "wayland-" + os.path.basename(runtime_dir)
    path = os.path.join(runtime_dir, name)
    # Room for a 1006x560 window with its title bar below weston's panel, and little more:
    # every screenshot copies the whole output. The size is in logical pixels, before the scale.
    width, height = 1060, 680
    process = start(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--idle-time=0",
         f"--socket={name}", f"--width={width}", f"--height={height}", f"--scale={scale}",
         "--no-config", f"--log={os.path.join(runtime_dir, 'weston.log')}"],
        environment, stdin=subprocess.DEVNULL)
    started.append(process)
    deadline = time.monotonic() + STARTUP_SECONDS
    while not (os.path.exists(path) and accepts_connections(path)):
        if process.poll() is not None:
            raise SetupError(f"weston exited before it was ready (exit code {process.returncode}); "
                             f"log: {read_text(os.path.join(runtime_dir, 'weston.log'))}")
        if time.monotonic() > deadline:
            raise SetupError(f"weston did not open {path} within {STARTUP_SECONDS} s")
        time.sleep(0.05)
    environment["WAYLAND_DISPLAY"] = name
    environment.pop("DISPLAY", None)


def start_bus(environment, started):
    environment["DBUS_SESSION_BUS_ADDRESS"] = start_reporting(
        ["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address={fd}"], "dbus-daemon",
        environment, started)


def read_text(path):
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except OSError:
        return ""


def own_children():
    """Our direct children, the adopted orphans among them, from /proc."""
    me = os.getpid()
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        stat = read_text(f"/proc/{entry}/stat")
        # The command name in parentheses may hold spaces; the parent id follows its end.
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) > 1 and int(fields[1]) == me:
            children.append(int(entry))
    return children


def reap_all():
    """Reaps every child and adopted orphan that has ended; returns those still alive."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return []
        if pid == 0:
            return own_children()


def stop_everything(servers):
    """Stops the servers, in reverse order of their start, each with its group, and every
    adopted orphan; raises SetupError for any process still running after that."""
    for process in reversed(servers):
        signal_group(process, signal.SIGTERM)
    deadline = time.monotonic() + STOP_SECONDS
    alive = reap_all()
    while alive and time.monotonic() < deadline:
        time.sleep(0.05)
        alive = reap_all()
    for pid in alive:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for process in servers:
        signal_group(process, signal.SIGKILL)
    deadline = time.monotonic() + STOP_SECONDS
    while reap_all() and time.monotonic() < deadline:
        time.sleep(0.05)
    left = own_children()
    if left:
        raise SetupError(f"processes left running: {left}")


@contextlib.contextmanager
def display_session(server, scale=1, bus=False):
    """Yields the environment of a fresh display server ("x11" or "wayland", at weston's output
    scale), with a private session bus if asked. On leaving, every process started since,
    whoever started it, is stopped and reaped; the caller has ended its own children first."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    servers = []
    with tempfile.TemporaryDirectory(prefix="display-session-") as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        environment = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            environment.pop(name, None)
        try:
            if server == "x11":
                start_xvfb(environment, servers)
            else:
                start_weston(environment, scale, runtime_dir, servers)
            if bus:
                start_bus(environment, servers)
            yield environment
        finally:
            with cleanup_unstoppable():
                stop_everything(servers)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    display = parser.add_mutually_exclusive_group(required=True)
    display.add_argument("--x11", action="store_true", help="start Xvfb")
    display.add_argument("--wayland", action="store_true", help="start a headless weston")
    parser.add_argument("--scale", type=int, default=1, help="weston's output scale")
    parser.add_argument("--bus", action="store_true", help="start a private session bus")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = command_after_dashes(options.command)
    if not command:
        parser.error("no command given")
    session = display_session("x11" if options.x11 else "wayland", options.scale, options.bus)
    return serve("display_session", session, command)


if __name__ == "__main__":
    sys.exit(main())
