#!/usr/bin/python3
"""Runs a command with a Wine prefix of its own.

    wine_prefix.py -- COMMAND...

Makes a fresh 64-bit prefix in a new temporary folder, so no two runs share one: its
wineserver, registry and C: drive are the command's alone. Wine's prompts to install Mono and
Gecko are skipped (neither is needed), and the X11 driver leaves windows unmanaged: without a
window manager Wine then draws title bars itself and closes windows at once instead of waiting
for one. COMMAND runs with WINEPREFIX and the rest of that environment set; it runs Windows
programs as `wine PROGRAM.exe`. The pytest fixture `wine_prefix` (session_fixtures.py) makes
the same prefix for a test process.

However the command ended, the prefix's wineserver is ended with everything it still runs
(wineserver -k), and the folder is removed with Wine's temporary files (TMPDIR lies in it). Every wait is bounded.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

from child_process import SetupError, cleanup_unstoppable, command_after_dashes, run_bounded, serve

START_SECONDS = 180  # a fresh prefix takes about 15 s, much longer while both cores are busy
STOP_SECONDS = 10
# Wine's first boot of a prefix failed once in about sixty runs on a machine busy with other
# builds ("could not load kernel32.dll"); a second, fresh start of the prefix is then made.
START_ATTEMPTS = 2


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
        except SetupError as error:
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


@contextlib.contextmanager
def wine_prefix(base_environment):
    """Yields base_environment with a fresh Wine prefix of its own set up. On leaving, the
    prefix's wineserver ends what it still runs, and the prefix is removed."""
    # The temporary folder holds the prefix and the temporary files of everything run in it,
    # the wineserver's socket folder among them, which wineserver -k leaves behind.
    folder = tempfile.mkdtemp(prefix="wine-prefix-")
    prefix, temporary = os.path.join(folder, "prefix"), os.path.join(folder, "tmp")
    os.mkdir(prefix)
    os.mkdir(temporary)
    environment = dict(base_environment, WINEPREFIX=prefix, TMPDIR=temporary, WINEARCH="win64",
                       WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG=base_environment.get("WINEDEBUG", "-all"))
    try:
        make_prefix_anew(environment, prefix)
        yield environment
    finally:
        with cleanup_unstoppable():
            end_wineserver(environment)
            shutil.rmtree(folder, ignore_errors=True)


def main():
    command = command_after_dashes(sys.argv[1:])
    if not command:
        sys.exit(__doc__)
    return serve("wine_prefix", wine_prefix(os.environ), command)


if __name__ == "__main__":
    sys.exit(main())
