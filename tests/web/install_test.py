#!/usr/bin/python3
"""The web page as an installed app in headless Chromium: Chromium finds it installable, after
one visit it opens and runs with the server gone, and a new build on the server takes over on
the visit the README names.

    install_test.py SITE

SITE is the built web folder. Each check has a browser profile of its own.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_runs import CheckRuns  # noqa: E402
from web_session import WAIT_SECONDS, WebSession, end_on_signals  # noqa: E402
from page_test import expect_equal, expect_no_console_output  # noqa: E402

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WORKER = "service-worker.js"
# What the second build changes: a line the first build's page does not have.
SECOND_BUILD_MARK = '<meta name="kantrollbahn-build" content="second">'
PAGE_FOLDER = "kantrollbahn"
OBSERVER = "observer.html"

DRAWN = "return document.getElementById('PaintBox1Description')?.textContent"
# After the page's next canvas update.
CANVAS = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => done(document.getElementById('PaintBox1').toDataURL('image/png')));
"""
# Resolves once this page's worker has precached the build and taken over.
WORKER_ACTIVE = "return navigator.serviceWorker.ready.then((registration) => registration.active.state)"
WORKER_WAITING = "return navigator.serviceWorker.getRegistration().then((r) => r?.waiting?.state ?? null)"
CACHES = "return caches.keys()"
# From a page outside the worker's scope, whether the folder's waiting worker has taken over.
WAITING_WORKER_TOOK_OVER = """
return navigator.serviceWorker.getRegistration(arguments[0]).then((registration) =>
  registration.waiting === null && registration.active.state === 'activated');
"""
SECOND_BUILD_SHOWN = "return document.querySelector('meta[name=kantrollbahn-build]') !== null"


def visit(session, url, what):
    """Opens the page, waits for its first frame and returns it as a PNG data URL."""
    session.driver.get(url)
    session.wait(lambda d: d.execute_script(DRAWN), f"{what}: the page drew no frame")
    frame = session.driver.execute_async_script(CANVAS)
    expect_no_console_output(session, what)
    return frame


def visit_until_worker_active(session, url):
    frame = visit(session, url, "the first visit")
    session.wait(lambda d: d.execute_script(WORKER_ACTIVE) == "activated",
                 "the service worker did not take over")
    return frame


def expect_refused(session):
    """The address answers nothing: what the browser gets now comes from its own cache."""
    try:
        urllib.request.urlopen(session.url, timeout=WAIT_SECONDS)
    except urllib.error.URLError as error:
        if isinstance(error.reason, ConnectionRefusedError):
            return
        raise
    raise AssertionError("the stopped server still answers")


def port(session):
    return session.server.server_address[1]


def check_installable(site, work):
    with WebSession(site) as session:
        visit_until_worker_active(session, session.url)
        errors = session.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
    expect_equal(errors, [], "installability errors")


def check_offline(site, work):
    """With the server stopped the page shows the start frame again, and the animation runs."""
    with WebSession(site) as session:
        online = visit_until_worker_active(session, session.url)
        session.stop_serving()
        expect_refused(session)
        expect_equal(visit(session, session.url, "the visit without a server"), online,
                     "start frame without a server")
        button1 = session.driver.find_element("id", "Button1")
        button1.click()
        expect_equal(button1.text, "Abbruch", "caption while running")
        session.wait(lambda d: d.execute_async_script(CANVAS) != online, "the cart did not move")
        button1.click()
        expect_equal(button1.text, "Simulation", "caption when stopped")
        expect_no_console_output(session, "running without a server")


def second_build(site, folder):
    """The site with its page changed, and the service worker written anew for it, as the
    build writes it: from its source, over the first build's list of files."""
    shutil.copytree(site, folder)
    page = os.path.join(folder, "index.html")
    with open(page) as file:
        text = file.read()
    with open(page, "w") as file:
        file.write(text.replace("<head>\n", f"<head>\n{SECOND_BUILD_MARK}\n", 1))
    with open(os.path.join(site, WORKER)) as file:
        first_line = file.readline()
    files = [entry["url"] for entry in json.loads(first_line.removeprefix("const Build = ").rstrip(";\n"))["files"]]
    subprocess.run(["node", os.path.join(SOURCE_DIR, "web", "write-service-worker.mjs"), folder,
                    os.path.join(SOURCE_DIR, "web", WORKER), WORKER, *files], check=True, timeout=WAIT_SECONDS)


def host(work, name, build):
    """A server's folder: the build in a folder of its own, beside a page outside the worker's
    scope, from which the test watches the worker without being one of its pages."""
    root = os.path.join(work, name)
    build(os.path.join(root, PAGE_FOLDER))
    with open(os.path.join(root, OBSERVER), "w") as file:
        # With an icon of its own, so that the browser asks for no /favicon.ico.
        file.write('<!DOCTYPE html><title>Beobachter</title><link rel="icon" href="data:,">')
    return root


def check_new_build(site, work):
    """A new build on the same address: the next visit still shows the first build, whole, and
    fetches the new one; once no tab shows the first, the new one takes over, deleting the first
    one's cache, and the next visit shows it."""
    first = host(work, "first", lambda folder: shutil.copytree(site, folder))
    second = host(work, "second", lambda folder: second_build(site, folder))
    with WebSession(first) as session:
        page = session.url + PAGE_FOLDER + "/"
        visit_until_worker_active(session, page)
        first_caches = session.driver.execute_script(CACHES)
        expect_equal(len(first_caches), 1, "caches after the first visit")
        same_port = port(session)
        session.stop_serving()
        session.serve(second, same_port)

        visit(session, page, "the visit after the new build")
        expect_equal(session.driver.execute_script(SECOND_BUILD_SHOWN), False, "the new build shown at once")
        session.wait(lambda d: d.execute_script(WORKER_WAITING) == "installed",
                     "the new build's worker did not install")

        # Once no tab shows the first build, the new one takes over and deletes the old cache.
        session.driver.get(session.url + OBSERVER)
        session.wait(lambda d: d.execute_script(WAITING_WORKER_TOOK_OVER, PAGE_FOLDER + "/"),
                     "the new build did not take over")
        caches = session.driver.execute_script(CACHES)
        if len(caches) != 1 or caches == first_caches:
            raise AssertionError(f"caches {caches} after the new build took over from {first_caches}")
        visit(session, page, "the visit after the tab left the page")
        expect_equal(session.driver.execute_script(SECOND_BUILD_SHOWN), True, "the new build shown")


def main():
    end_on_signals()
    site = sys.argv[1]
    checks = CheckRuns()
    with tempfile.TemporaryDirectory() as work:
        for check in (check_installable, check_offline, check_new_build):
            checks.run(check.__name__, check, site, work)
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
