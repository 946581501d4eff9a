"""What accessible_window_test.py is given: the programs and the form's table the build made."""


def pytest_addoption(parser):
    group = parser.getgroup("window", "the programs the window tests run")
    group.addoption("--app", required=True, help="the built kantrollbahn")
    group.addoption("--render-frame", required=True)
    group.addoption("--render-animation", required=True)
    group.addoption("--form-table", required=True, help="form-table.json, as the build writes it")
