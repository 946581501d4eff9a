#!/usr/bin/python3
"""Runs a command with a Wine prefix of its own.

    wine_prefix.py -- COMMAND...

Makes a fresh 64-bit prefix in a new temporary folder, so no two runs share one: its
wineserver, registry and C: drive are the command's alone. Wine's prompts to install Mono and
Gecko are skipped (neither is needed), and the X11 driver leaves windows unmanaged: without a
window manager Wine then draws title bars itself and closes windows at once instead of waiting
for one. COMMAND runs with WINEPREFIX and the rest of that environment set; it runs Windows
programs as `wine PROGRAM.exe`.

However the command ended, the prefix's wineserver is ended with everything it still runs
(wineserver -k), and the folder is removed. Every wait is bounded.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

START_SECONDS = 180  # a fresh prefix takes about 15 s, much longer while both cores are busy
STOP_SECONDS = 10
# Wine's first boot of a prefix failed once in about sixty runs on a machine busy with other
# builds ("could not load kernel32.dll"); a second, fresh start of the prefix is then made.
START_ATTEMPTS = 2


class PrefixError(Exception):
    pass


def run_bounded(command, environment, seconds, what):
    # Output through a file: Wine's own processes that a command starts keep a pipe open.
    with tempfile.TemporaryFile() as output:
        try:
            result = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.STDOUT, timeout=seconds, check=False)
        except subprocess.TimeoutExpired as error:
            raise PrefixError(f"{what} did not finish within {seconds} s") from error
        if result.returncode != 0:
            output.seek(0)
            raise PrefixError(f"{what} failed ({result.returncode}): {output.read().decode(errors='replace')[-2000:]}")


def make_prefix(environment):
    # One wineserver for the whole run, so Wine's own processes start once, and with none of
    # our pipes: they outlive the programs that start them.
    subprocess.run(["wineserver", "--persistent"], env=environment, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=STOP_SECONDS, check=True)
    run_bounded(["wine", "wineboot", "--init"], environment, START_SECONDS, "wineboot --init")
    run_bounded(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                environment, START_SECONDS, "setting the X11 driver unmanaged")


def make_prefix_anew(environment, prefix):
    for attempt in range(1, START_ATTEMPTS + 1):
        try:
            make_prefix(environment)
            return
        except PrefixError as error:
            if attempt == START_ATTEMPTS:
                raise
            print(f"wine_prefix: {error}; starting the prefix afresh", file=sys.stderr)
            end_wineserver(environment)
            shutil.rmtree(prefix, ignore_errors=True)
            os.mkdir(prefix)


def end_wineserver(environment):
    for command in (["wineserver", "-k"], ["wineserver", "-w"]):
        try:
            subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, timeout=STOP_SECONDS, check=False)
        except subprocess.TimeoutExpired:
            print(f"wine_prefix: {' '.join(command)} did not finish within {STOP_SECONDS} s", file=sys.stderr)


def main():
    command = sys.argv[1:]
    if command[:1] == ["--"]:
        command = command[1:]
    if not command:
        sys.exit(__doc__)

    # A timeout's or a user's stop still ends the wineserver and removes the prefix.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, _frame: sys.exit(128 + number))

    prefix = tempfile.mkdtemp(prefix="wine-prefix-")
    environment = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=",
                       WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
    exit_code = 1
    child = None
    try:
        make_prefix_anew(environment, prefix)
        child = subprocess.Popen(command, env=environment, start_new_session=True)
        exit_code = child.wait()
        if exit_code < 0:  # ended by a signal: report it as a shell would
            exit_code = 128 - exit_code
    except PrefixError as error:
        print(f"wine_prefix: {error}", file=sys.stderr)
    except SystemExit as stop:
        exit_code = stop.code
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        if child and child.poll() is None:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
        end_wineserver(environment)
        shutil.rmtree(prefix, ignore_errors=True)
    return exit_code


if __name__ == "__main__":
    sys.exit(main())
