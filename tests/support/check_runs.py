"""Runs a test's checks one after another, each on its own: a check that fails is reported with
its traceback, and the next one runs all the same.

    checks = CheckRuns()
    checks.run("check_start", check_start, page)
    sys.exit(checks.summary())
"""

import traceback


class CheckRuns:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def run(self, name, check, *args):
        try:
            check(*args)
        except Exception:
            self.failed += 1
            print(f"FAIL {name}\n{traceback.format_exc()}", flush=True)
        else:
            self.passed += 1
            print(f"ok   {name}", flush=True)

    def summary(self):
        """Prints the counts; the exit status, 1 when a check failed."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0
