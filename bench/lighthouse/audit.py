#!/usr/bin/python3
"""Lighthouse's audit of the served web page in Debian's Chromium, and the first-frame bench.

    audit.py SITE BUILD_DIR [RUNS]

Lighthouse is the version package-lock.json pins, installed with `npm ci` into BUILD_DIR (again
only when the lock file changed). SITE is served on 127.0.0.1 on a free port, as scripts/web
serves it. Lighthouse runs its mobile and its desktop preset RUNS times each (default 5), each
run in a fresh browser profile, so each a first visit; printed are the median of each of its
four scores, and of the total blocking time. Then bench/first_frame.py gives the first frame of
a cold visit against a bare canvas page's and a one-word page's, in each engine.
"""

import filecmp
import functools
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
CHROMIUM = "/usr/bin/chromium"
# As root, Chromium runs only without its sandbox.
CHROMIUM_FLAGS = "--headless=new --no-sandbox --disable-gpu --no-first-run --disable-extensions"
CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]
PRESETS = {"mobile": [], "desktop": ["--preset=desktop"]}
LOCK_FILES = ["package.json", "package-lock.json"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def install_lighthouse(build_dir):
    """The pinned Lighthouse in BUILD_DIR; its path."""
    os.makedirs(build_dir, exist_ok=True)
    lighthouse = os.path.join(build_dir, "node_modules", ".bin", "lighthouse")
    current = all(os.path.exists(os.path.join(build_dir, name)) and
                  filecmp.cmp(os.path.join(HERE, name), os.path.join(build_dir, name), shallow=False)
                  for name in LOCK_FILES)
    if not (current and os.path.exists(lighthouse)):
        for name in LOCK_FILES:
            shutil.copyfile(os.path.join(HERE, name), os.path.join(build_dir, name))
        subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=build_dir, check=True)
    return lighthouse


def audit(lighthouse, url, preset, work):
    report = os.path.join(work, "report.json")
    subprocess.run([lighthouse, url, "--quiet", "--output=json", f"--output-path={report}",
                    f"--only-categories={','.join(CATEGORIES)}", f"--chrome-flags={CHROMIUM_FLAGS}",
                    *PRESETS[preset]],
                   env={**os.environ, "CHROME_PATH": CHROMIUM}, check=True, timeout=300)
    with open(report) as file:
        result = json.load(file)
    scores = {name: result["categories"][name]["score"] * 100 for name in CATEGORIES}
    scores["total blocking time (ms)"] = result["audits"]["total-blocking-time"]["numericValue"]
    return scores


def main():
    site, build_dir = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    lighthouse = install_lighthouse(build_dir)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/"
        with tempfile.TemporaryDirectory() as work:
            for preset in PRESETS:
                results = [audit(lighthouse, url, preset, work) for _ in range(runs)]
                medians = ", ".join(f"{name} {statistics.median(r[name] for r in results):.0f}" for name in results[0])
                print(f"{preset} (median of {runs}): {medians}", flush=True)
    finally:
        server.shutdown()
        server.server_close()
    subprocess.run([sys.executable, os.path.join(HERE, "..", "first_frame.py"), site], check=True)


if __name__ == "__main__":
    main()
