"""The display and the Wine prefix as pytest fixtures, for a test process that runs inside them:
the sessions of display_session.py and wine_prefix.py, set into the process's own environment
for as long as the test session lasts. Loaded with `-p session_fixtures`; the display is chosen
on the command line, as display_session.py's is.
"""

import os

import pytest

from child_process import stops_raise
from display_session import display_session
from wine_prefix import wine_prefix as made_wine_prefix


def pytest_addoption(parser):
    group = parser.getgroup("display", "the display server the tests run on")
    group.addoption("--display-server", choices=("x11", "wayland"), default="x11",
                    help="Xvfb at 96 dpi, or a headless weston (default: x11)")
    group.addoption("--scale", type=float, default=1.0,
                    help="weston's output scale; on x11, the tests hand it to the program")
    group.addoption("--bus", action="store_true", help="a private session bus")


def entered(environment):
    """Sets the process's environment to environment; returns a function that puts the one
    before back."""
    before = dict(os.environ)
    os.environ.clear()
    os.environ.update(environment)

    def restore():
        os.environ.clear()
        os.environ.update(before)
    return restore


@pytest.fixture(scope="session")
def display(pytestconfig):
    """The display's environment, which the test process has as its own."""
    # A timeout's stop tears the fixtures down.
    stops_raise()
    server, scale = pytestconfig.getoption("display_server"), pytestconfig.getoption("scale")
    # weston scales by whole numbers; a fractional scale is the program's, on x11.
    with display_session(server, int(scale) if server == "wayland" else 1, pytestconfig.getoption("bus")) as environment:
        restore = entered(environment)
        try:
            yield environment
        finally:
            restore()


@pytest.fixture(scope="session")
def wine_prefix(display):
    """A Wine prefix of the session's own, in the display; its environment is the process's."""
    with made_wine_prefix(display) as environment:
        restore = entered(environment)
        try:
            yield environment
        finally:
            restore()
