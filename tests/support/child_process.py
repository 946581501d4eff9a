"""How the test sessions (display_session.py, wine_prefix.py) start a child and end it.

A session is a context manager that sets something up, yields the environment a child runs in,
and takes it all down again however the child ended. Run as a command, a session wraps one
COMMAND (`serve`); as a pytest fixture, the test process itself runs inside it.

Every child starts in a process group of its own, so that it is ended with whatever it started.
A stop (a timeout's, a user's or a closed terminal's signal) becomes `Stopped`, a
KeyboardInterrupt, so that the sessions' clean-up runs and pytest tears its fixtures down; during
the clean-up a second stop is ignored, so it cannot cut the clean-up short.
"""

import contextlib
import os
import signal
import subprocess
import sys
import tempfile

STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
END_SECONDS = 5


class SetupError(Exception):
    """A session could not be set up, or left something behind."""


class Stopped(KeyboardInterrupt):
    def __init__(self, number):
        super().__init__(f"stopped by signal {number}")
        # As a shell reports a command ended by that signal.
        self.exit_code = 128 + number


def raise_stopped(number, _frame):
    raise Stopped(number)


def stops_raise():
    for number in STOP_SIGNALS:
        signal.signal(number, raise_stopped)


@contextlib.contextmanager
def cleanup_unstoppable():
    """Runs the block with the stop signals ignored."""
    for number in STOP_SIGNALS:
        signal.signal(number, signal.SIG_IGN)
    yield


def start(command, environment=None, **options):
    """Starts command in a process group of its own; environment None is the process's own."""
    return subprocess.Popen(command, env=environment, start_new_session=True, **options)


def signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass


def end_group(process, seconds=END_SECONDS):
    """Ends a child started by `start` and everything left in its group: SIGTERM, and SIGKILL
    after at most seconds."""
    signal_group(process, signal.SIGTERM)
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        pass
    signal_group(process, signal.SIGKILL)
    process.wait()


def shell_status(returncode):
    """A child's exit code as a shell reports it: 128 + N for one ended by signal N."""
    return 128 - returncode if returncode < 0 else returncode


def run_through_files(command, seconds, environment=None):
    """Runs command to its end, for at most seconds (else subprocess.TimeoutExpired); its
    stdout and stderr as text. They go through files, not pipes: a Wine program can leave
    Wine's own processes holding a pipe open long after it has ended."""
    with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
        result = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=output, stderr=errors,
                                timeout=seconds, check=False)
        output.seek(0)
        errors.seek(0)
        result.stdout = output.read().decode(errors="replace")
        result.stderr = errors.read().decode(errors="replace")
    return result


def run_bounded(command, environment, seconds, what):
    """Runs command to its end within seconds; its output, or SetupError."""
    try:
        result = run_through_files(command, seconds, environment)
    except subprocess.TimeoutExpired as error:
        raise SetupError(f"{what} did not finish within {seconds} s") from error
    if result.returncode != 0:
        raise SetupError(f"{what} failed ({result.returncode}): {(result.stdout + result.stderr)[-2000:]}")
    return result.stdout


def command_after_dashes(arguments):
    return arguments[1:] if arguments[:1] == ["--"] else arguments


def serve(name, session, command):
    """The command form of a session: runs command inside it; returns the command's exit
    status, or 1 when the session could not be set up or left something behind."""
    stops_raise()
    exit_code = 1
    try:
        with session as environment:
            child = start(command, environment)
            try:
                exit_code = shell_status(child.wait())
            finally:
                with cleanup_unstoppable():
                    end_group(child)
    except SetupError as error:
        print(f"{name}: {error}", file=sys.stderr)
        exit_code = 1
    except Stopped as stop:
        exit_code = stop.exit_code
    return exit_code
