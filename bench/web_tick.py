#!/usr/bin/python3
"""The web page's cost per tick in Chromium against the native program's, and its download size.

    web_tick.py SITE FRAME_BENCH [ROUNDS]

In headless Chromium the page runs the case of frame-bench's Tick/worst: 1006x497, 16 corners,
size 10, the corner path on, speed 50, 32 ticks from position 900 to 1060. The page's own
timer and animation frames are taken over, so that each tick runs exactly as the page runs it
(Timer1Timer, then the canvas update of what changed) without waiting for the clock: the main
thread's time per tick, draw and canvas update together. Each tick gets its own canvas update,
where the running page folds about 1.7 ticks into one: the worst case. Rounds of the page and of
native Tick/worst (frame-bench, one process each round) take turns, so that the machine's
changing load falls on both; the ratio is of the means.

The download size is that of every file the page loads, compressed with gzip -9 as a web
server would send it.
"""

import gzip
import json
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from web_session import WebSession, end_on_signals  # noqa: E402

TICKS = 32
# At 5 pixels a tick from the start position 80, tick 164 stands at 900, where Tick/worst starts.
TICKS_BEFORE = 164
ITERATIONS_PER_ROUND = 20

# The page's ticks and canvas updates, run when this script says.
TAKE_OVER_CLOCK = """
window.setInterval = (callback) => { window.pageTick = callback; return 1; };
window.clearInterval = () => { window.pageTick = null; };
window.requestAnimationFrame = (callback) => { window.pageUpdate = callback; return 1; };
window.cancelAnimationFrame = () => { window.pageUpdate = null; };
"""

# Resets the cart, runs to the case's start, then times its ticks; milliseconds per tick.
TIME_TICKS = """
const [before, ticks] = arguments;
const tick = () => {
  window.pageTick();
  const update = window.pageUpdate;
  window.pageUpdate = null;
  update?.(performance.now());
};
document.getElementById('Button2').click();
const reset = window.pageUpdate;
window.pageUpdate = null;
reset(performance.now());
for (let i = 0; i < before; ++i) tick();
const began = performance.now();
for (let i = 0; i < ticks; ++i) tick();
return (performance.now() - began) / ticks;
"""

# What the page itself names, the app's manifest aside: its style sheet, icon, modules and
# WebAssembly file.
PAGE_LINK = re.compile(r'<link rel="(?:stylesheet|icon|modulepreload|preload)" href="([^"]+)"')


def set_up_case(session):
    driver = session.driver
    driver.get(session.url)
    session.wait(lambda d: d.execute_script(
        "return document.getElementById('PaintBox1Description')?.textContent"), "the page drew no frame")
    for name, text in {"Edit1": "10", "Edit2": "16", "Edit3": "50"}.items():
        driver.execute_script(
            "const field = document.getElementById(arguments[0]); field.value = arguments[1];"
            "field.dispatchEvent(new Event('input', {bubbles: true}));", name, text)
    driver.execute_script("document.getElementById('CheckBox1').click();"
                          "document.getElementById('Button1').click();")
    size = driver.execute_script("const c = document.getElementById('PaintBox1'); return [c.width, c.height];")
    if size != [1006, 497]:
        raise SystemExit(f"the canvas is {size[0]}x{size[1]}, not 1006x497")


def page_round(session):
    return [session.driver.execute_script(TIME_TICKS, TICKS_BEFORE, TICKS) for _ in range(ITERATIONS_PER_ROUND)]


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
    end_on_signals()
    site, frame_bench = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    page, native = [], []
    with WebSession(site) as session:
        session.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TAKE_OVER_CLOCK})
        set_up_case(session)
        page_round(session)  # warms up the JIT and the kept store
        for _ in range(rounds):
            native += native_round(frame_bench)
            page += page_round(session)
    print(f"Tick/worst/1006x497, per tick, {rounds} rounds taking turns "
          f"({len(page)} page runs of {TICKS} ticks, {len(native)} native repetitions):")
    print("                     mean    median")
    for name, times in (("page in Chromium", page), ("native", native)):
        print(f"  {name:16} {statistics.mean(times) * 1000:6.1f} us {statistics.median(times) * 1000:6.1f} us")
    print(f"  page / native    {statistics.mean(page) / statistics.mean(native):6.2f} x  "
          f"{statistics.median(page) / statistics.median(native):6.2f} x   (goal: at most 3)")
    raw, compressed = download_size(site)
    print(f"Download: {raw / 1000:.1f} kB, {compressed / 1000:.1f} kB with gzip -9   (goal: under 150 kB)")


if __name__ == "__main__":
    main()
