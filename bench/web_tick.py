#!/usr/bin/python3
"""The web page's cost per tick in a browser engine against the native program's, and its download size.

    web_tick.py [--engine chromium|firefox|webkit]... SITE FRAME_BENCH [ROUNDS]

In each engine (Chromium by default; the option repeats) the page runs the case of frame-bench's
Tick/worst: 1006x497, 16 corners, size 10, the corner path on, speed 50, 32 ticks from position
900 to 1060. The page's own timer and animation frames are taken over, so that each tick runs
exactly as the page runs it (Timer1Timer, then the canvas update of what changed) without
waiting for the clock: the main thread's time per tick, draw and canvas update together. Each
tick gets its own canvas update, where the running page folds about 1.7 ticks into one: the
worst case. The redraw alone, its canvas updates dropped, is timed as well, so that the canvas
update's share shows. Each page measurement times forty passes of the case at once, with and
without its ticks, since the engines' clocks are too coarse for one pass. Rounds of native
Tick/worst (frame-bench, one process each round) and of each engine take turns, so that the
machine's changing load falls on all; the ratio is of the means. bench/web_tick.mjs drives the
engines, through the page tables' engine seam.

The download size is that of every file the page loads, compressed with gzip -9 as a web
server would send it.
"""

import argparse
import gzip
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINES = ("chromium", "firefox", "webkit")
# Starting a browser, and a round of 20 measurements under load.
ROUND_TIMEOUT_SECONDS = 300

# What the page itself names, the app's manifest aside: its style sheet, icon, modules and
# WebAssembly file.
PAGE_LINK = re.compile(r'<link rel="(?:stylesheet|icon|modulepreload|preload)" href="([^"]+)"')


class EngineRounds:
    """bench/web_tick.mjs in one engine: a round each time one is asked for."""

    def __init__(self, name, site):
        self.name = name
        self.tick, self.redraw = [], []
        self.process = subprocess.Popen(
            [shutil.which("node") or "node", os.path.join(HERE, "web_tick.mjs"), name, os.path.abspath(site)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def run_round(self):
        self.process.stdin.write("round\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise SystemExit(f"{self.name}: the page's bench ended without a round (exit {self.process.wait()})")
        round_ = json.loads(line)
        self.tick += round_["tick"]
        self.redraw += round_["redraw"]

    def close(self):
        # The end of its input stops the engine; a bench that does not stop is ended.
        if self.process.stdin:
            self.process.stdin.close()
        try:
            self.process.wait(timeout=ROUND_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def native_round(frame_bench):
    output = subprocess.run(
        [frame_bench, "--benchmark_filter=^Tick/worst/1006x497/", "--benchmark_repetitions=3",
         "--benchmark_min_time=0.05",
         "--benchmark_format=json"], check=True, capture_output=True, text=True, timeout=300).stdout
    runs = json.loads(output)["benchmarks"]
    # Manual time, seconds per tick, given in the benchmark's time unit.
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return [run["real_time"] * scale[run["time_unit"]] for run in runs if run["run_type"] == "iteration"]


def download_size(site):
    raw = compressed = 0
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        names = ["index.html", *PAGE_LINK.findall(page.read())]
    for name in names:
        with open(os.path.join(site, name), "rb") as file:
            data = file.read()
        raw += len(data)
        compressed += len(gzip.compress(data, compresslevel=9))
    return raw, compressed


def main():
    parser = argparse.ArgumentParser(description="The web page's cost per tick against native.")
    parser.add_argument("--engine", action="append", choices=ENGINES,
                        help="an engine to run the page in (repeatable; default chromium)")
    parser.add_argument("site")
    parser.add_argument("frame_bench")
    parser.add_argument("rounds", nargs="?", type=int, default=5)
    args = parser.parse_args()
    engines = list(dict.fromkeys(args.engine or ["chromium"]))

    # SIGTERM and SIGHUP end the run as Ctrl+C does, so that every engine is stopped.
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, lambda signum, _frame: sys.exit(128 + signum))
    native = []
    pages = []
    try:
        pages = [EngineRounds(name, args.site) for name in engines]
        for page in pages:
            page.run_round()  # warms up the browser, its JIT and the kept frame
            page.tick.clear()
            page.redraw.clear()
        for _ in range(args.rounds):
            native += native_round(args.frame_bench)
            for page in pages:
                page.run_round()
    finally:
        for page in pages:
            page.close()

    native_mean, native_median = statistics.mean(native), statistics.median(native)
    print(f"Tick/worst/1006x497, per tick, {args.rounds} rounds taking turns "
          f"({len(pages[0].tick)} page measurements of 40 x 32 ticks per engine, {len(native)} native repetitions):")
    print("                            mean    median   / native (mean, median)")
    print(f"  {'native':24} {native_mean * 1000:6.1f} us {native_median * 1000:6.1f} us")
    for page in pages:
        for what, times in (("tick", page.tick), ("redraw alone", page.redraw)):
            mean, median = statistics.mean(times), statistics.median(times)
            print(f"  {page.name + ' ' + what:24} {mean * 1000:6.1f} us {median * 1000:6.1f} us"
                  f"   {mean / native_mean:5.2f} x {median / native_median:5.2f} x")
    print("  (goal: the tick at most 2x native in chromium and firefox)")
    raw, compressed = download_size(args.site)
    print(f"Download: {raw / 1000:.1f} kB, {compressed / 1000:.1f} kB with gzip -9   (goal: under 150 kB)")


if __name__ == "__main__":
    main()
