#!/usr/bin/python3
"""What a new visitor's browser downloads: every request of a first visit, the service worker's included.

    first_visit_bytes.py SITE

In headless Chromium with a fresh profile and the browser's cache on, the page is opened once
and the visit lasts until its service worker has precached the build and taken over, and then
until nothing more is asked for a second, as the browser fetches a manifest's icon itself. The
server's log of that visit is the network's: every request that reached it, the page's and the
worker's alike, and what it answered. Each file sent whole counts as a compressing host sends
it, gzip -9 as in web_tick.py's download size; an answer that the cached copy is current (304)
carries no file. The figures are the files sent, each with how often, and the total.
"""

import collections
import functools
import gzip
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from web_session import WAIT_SECONDS, WebSession, end_on_signals  # noqa: E402

WORKER_ACTIVE = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then((registration) => {
  const worker = registration.active;
  if (worker.state === 'activated') return done(true);
  worker.addEventListener('statechange', () => worker.state === 'activated' && done(true));
});
"""


class _LoggingHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, log, **kwargs):
        self._log = log
        super().__init__(*args, **kwargs)

    def log_request(self, code="-", size="-"):
        self._log.append((self.path, int(code)))

    def log_message(self, format, *args):
        pass


class LoggedSession(WebSession):
    """A session whose server notes each request's path and status, in order."""

    def serve(self, site, port):
        self.requests = []
        handler = functools.partial(_LoggingHandler, directory=site, log=self.requests)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()


def wait_for_quiet(session, seconds=1.0):
    """Until no request came for that long, within the session's bound of every wait."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        count = len(session.requests)
        time.sleep(seconds)
        if len(session.requests) == count:
            return
    raise SystemExit(f"requests still came after {WAIT_SECONDS} s")


def sent_size(site, path):
    """The file's size as gzip -9 sends it; the folder is its index.html."""
    name = path.split("?", 1)[0].lstrip("/") or "index.html"
    with open(os.path.join(site, name), "rb") as file:
        return len(gzip.compress(file.read(), compresslevel=9))


def main():
    end_on_signals()
    site = sys.argv[1]
    with LoggedSession(site) as session:
        session.driver.get(session.url)
        session.driver.execute_async_script(WORKER_ACTIVE)
        wait_for_quiet(session)
        requests = list(session.requests)
    sent = collections.Counter(path for path, code in requests if code == 200)
    current = sum(1 for _, code in requests if code == 304)
    others = [(path, code) for path, code in requests if code not in (200, 304)]
    total = 0
    print("First visit in Chromium, fresh profile, cache on; files sent, gzip -9:")
    for path, times in sent.items():
        size = sent_size(site, path)
        total += size * times
        print(f"  {path:28} {times} x {size / 1000:6.1f} kB")
    print(f"  answered 'not modified': {current}; other answers: {others or 'none'}")
    print(f"  total {total / 1000:.1f} kB in {sum(sent.values())} files")


if __name__ == "__main__":
    main()
