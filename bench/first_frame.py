#!/usr/bin/python3
"""How long a new visitor waits for the web page's first frame, against the floor of what any page takes.

    first_frame.py SITE [LOADS] [ENGINE...]

Runs first_frame.mjs, beside this file, under node: each load a first visit with a fresh
renderer, the cache off and no service worker, in Chromium, Firefox and WebKitGTK, through the
page tests' engines (tests/web/support/engines/); see first_frame.mjs for what it measures. Their
npm packages are those that `npm ci --ignore-scripts` installs in tests/web, as scripts/test does.
"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TEST_PACKAGES = os.path.join(HERE, "..", "tests", "web", "node_modules")


def main():
    node = shutil.which("node") or shutil.which("nodejs")
    if node is None:
        raise SystemExit("first_frame.py needs node")
    if not os.path.isdir(TEST_PACKAGES):
        raise SystemExit("first_frame.py needs the page tests' packages: npm ci --ignore-scripts in tests/web")
    # In its place, so that a signal or an exit status is node's own.
    os.execv(node, [node, os.path.join(HERE, "first_frame.mjs"), *sys.argv[1:]])


if __name__ == "__main__":
    main()
