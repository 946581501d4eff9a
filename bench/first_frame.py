#!/usr/bin/python3
"""How long the web page takes to show its first frame, against the floor of what any page takes.

    first_frame.py SITE [LOADS]

In headless Chromium, with the browser's cache off and the service worker bypassed, so that
every load fetches every file from the server: the time from navigation to the first paint
that shows the page's canvas drawn, against the first contentful paint of a page holding one
word, served by the same server. A third page shows what a canvas alone costs: it puts one
frame of the page's canvas size, made in the page's own script, and fetches nothing else. The
three take turns, LOADS times each (default 9), after one load of each that is not counted; the
figures are the medians, and the ratios to the one-word page.

The page draws its first frame in the same task that builds its controls, so its first
contentful paint is the first paint of the drawn canvas; the bench checks that the canvas was
drawn before that paint and stops if not.
"""

import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from web_session import WebSession, end_on_signals  # noqa: E402

WORD_PAGE = "eins.html"
WORD_PAGE_TEXT = """<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Eins</title></head><body>Kantrollbahn</body></html>
"""

CANVAS_PAGE = "leinwand.html"
CANVAS_PAGE_TEXT = """<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Leinwand</title></head><body>
<canvas id="frame" width="{width}" height="{height}"></canvas>
<script type="module">
const frame = new ImageData({width}, {height});
new Uint32Array(frame.data.buffer).fill(0xffe0c0a0);
document.getElementById('frame').getContext('2d', {{ alpha: false }}).putImageData(frame, 0, 0);
</script>
</body></html>
"""

# Notes when the page first draws into a canvas, in the page's own clock.
WATCH_CANVAS = """
const putImageData = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  window.firstCanvasUpdate ??= performance.now();
  return putImageData.apply(this, args);
};
"""

FIRST_CONTENTFUL_PAINT = """
const done = arguments[arguments.length - 1];
new PerformanceObserver((list, observer) => {
  const paint = list.getEntriesByName('first-contentful-paint')[0];
  if (!paint) return;
  observer.disconnect();
  done([paint.startTime, window.firstCanvasUpdate ?? null]);
}).observe({ type: 'paint', buffered: true });
"""


def first_contentful_paint(session, url):
    """Milliseconds from navigation to the first contentful paint, and to the first canvas update."""
    session.driver.get(url)
    return session.driver.execute_async_script(FIRST_CONTENTFUL_PAINT)


def page_first_frame(session):
    paint, canvas = first_contentful_paint(session, session.url)
    if canvas is None or canvas > paint:
        raise SystemExit(f"the page painted at {paint:.1f} ms before it drew its canvas (at {canvas})")
    return paint


def paint_of(page):
    def paint(session):
        return first_contentful_paint(session, session.url + page)[0]
    return paint


def canvas_size(session):
    return session.driver.execute_script(
        "const canvas = document.querySelector('canvas'); return [canvas.width, canvas.height];")


def measure(site, loads):
    """Medians in ms: the one-word page's paint, the canvas page's, the page's first frame."""
    with tempfile.TemporaryDirectory() as work:
        served = os.path.join(work, "site")
        shutil.copytree(site, served)
        with open(os.path.join(served, WORD_PAGE), "w") as page:
            page.write(WORD_PAGE_TEXT)
        with WebSession(served) as session:
            driver = session.driver
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_CANVAS})
            page_first_frame(session)
            width, height = canvas_size(session)
            with open(os.path.join(served, CANVAS_PAGE), "w") as page:
                page.write(CANVAS_PAGE_TEXT.format(width=width, height=height))
            pages = (paint_of(WORD_PAGE), paint_of(CANVAS_PAGE), page_first_frame)
            times = [[] for _ in pages]
            for load in range(loads + 1):
                for measured, paint in zip(times, pages):
                    time = paint(session)
                    if load > 0:
                        measured.append(time)
    return [statistics.median(measured) for measured in times], (width, height)


def main():
    end_on_signals()
    site = sys.argv[1]
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    (word, canvas, frame), (width, height) = measure(site, loads)
    print(f"one-word page {word:.0f} ms; a {width}x{height} canvas alone {canvas:.0f} ms: {canvas / word:.2f}x; "
          f"first frame {frame:.0f} ms: {frame / word:.2f}x (medians of {loads} loads each)")


if __name__ == "__main__":
    main()
