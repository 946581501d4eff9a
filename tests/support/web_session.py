"""Serves a folder on 127.0.0.1 and opens it in headless Chromium, driven by Debian's chromedriver.

    with WebSession(site, device_scale_factor=1.5) as session:
        session.open()
        session.driver.find_element(...)

A session with a viewport is a phone's or a tablet's: that viewport, mobile and touch emulated.
The ratio is Chromium's own, from its start, so that it reaches device-pixel boxes as a real
screen's does; an emulated one would not.

The server and chromedriver each take a free port. Every wait is bounded. When the session
ends, however it ends, the browser, chromedriver and everything they started are stopped and
reaped, and the server is shut down: chromedriver runs in a process group of its own, which is
killed as a whole, and this process adopts the orphans of its descendants, since a container's
init may never reap them. end_on_signals() turns SIGINT, SIGTERM and SIGHUP into a normal exit,
so that the session's cleanup runs for them as well.
"""

import contextlib
import ctypes
import functools
import http.server
import os
import signal
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

WAIT_SECONDS = 30
PR_SET_CHILD_SUBREAPER = 36


def end_on_signals():
    def leave(signum, _frame):
        sys.exit(128 + signum)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, leave)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


class WebSession:
    def __init__(self, site, device_scale_factor=1.0, window_size=(1200, 800), viewport=None):
        self.site = site
        self.device_scale_factor = device_scale_factor
        self.window_size = window_size
        self.viewport = viewport
        self.server = None
        self.driver = None
        self._service = None
        self._cleanups = contextlib.ExitStack()

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self._cleanups.callback(self._reap_orphans)

        self.serve(self.site, 0)
        self._cleanups.callback(self.stop_serving)

        options = webdriver.ChromeOptions()
        for argument in (
            "--headless=new",
            # As root, Chromium runs only without its sandbox.
            "--no-sandbox",
            "--disable-gpu",
            "--no-first-run",
            "--disable-extensions",
            "--disable-background-networking",
            f"--window-size={self.window_size[0]},{self.window_size[1]}",
            f"--force-device-scale-factor={self.device_scale_factor}",
        ):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self._service = Service(
            "chromedriver", log_path=os.devnull, popen_kw={"start_new_session": True}
        )
        self._cleanups.callback(self._kill_driver_group)
        self.driver = webdriver.Chrome(service=self._service, options=options)
        self._cleanups.callback(self.driver.quit)
        self.driver.set_page_load_timeout(WAIT_SECONDS)
        self.driver.set_script_timeout(WAIT_SECONDS)
        if self.viewport:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            self.emulate_viewport(*self.viewport)

    def emulate_viewport(self, width, height):
        """A mobile viewport of that many CSS pixels, turned as its sides say; the ratio stays."""
        orientation = {"type": "portraitPrimary", "angle": 0} if height >= width else {"type": "landscapePrimary", "angle": 90}
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 0, "mobile": True,
            "screenOrientation": orientation})
        self.viewport = (width, height)

    def serve(self, site, port):
        """Serves SITE on PORT, 0 for a free one; the session's address keeps its port."""
        handler = functools.partial(_QuietHandler, directory=site)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop_serving(self):
        """Stops the server and closes its socket: connections are refused until serve() again."""
        if self.server.socket.fileno() >= 0:
            self.server.shutdown()
            self.server.server_close()

    @property
    def url(self):
        host, port = self.server.server_address[:2]
        return f"http://{host}:{port}/"

    def wait(self, condition, message, seconds=WAIT_SECONDS):
        return WebDriverWait(self.driver, seconds, poll_frequency=0.05).until(condition, message)

    def console(self):
        """What the page wrote to the console since the last call."""
        return self.driver.get_log("browser")

    def close(self):
        cleanups, self._cleanups = self._cleanups, contextlib.ExitStack()
        cleanups.close()

    def _kill_driver_group(self):
        process = getattr(self._service, "process", None)
        if process is None:
            return
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait(timeout=WAIT_SECONDS)

    @staticmethod
    def _reap_orphans():
        """Reaps adopted browser processes; those still running were killed with their group."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                time.sleep(0.05)
