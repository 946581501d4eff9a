"""What wine_window_test.py is given, and what a failed test shows besides its own output."""

import pytest


def pytest_addoption(parser):
    group = parser.getgroup("wine window", "the programs the Wine window test runs")
    group.addoption("--program", required=True, help="the cross-built kantrollbahn.exe")
    group.addoption("--probe", required=True, help="the cross-built kantrollbahn-probe.exe")
    group.addoption("--render-frame", required=True, help="the native render-frame")
    group.addoption("--render-animation", required=True, help="the native render-animation")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failed test's report ends with the program's own output under Wine."""
    outcome = yield
    report = outcome.get_result()
    window = item.funcargs.get("window") if hasattr(item, "funcargs") else None
    if report.failed and window is not None:
        report.sections.append(("the program's output", window.program_output()))
