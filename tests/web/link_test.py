#!/usr/bin/python3
"""The web page's address holds the configuration: in headless Chromium, a link opened or pasted
gives the frames that typing its values does, the address follows what is typed, and a link
that cannot be read in full neither stops the page nor loses its state.

    link_test.py SITE RENDER_FRAME RENDER_ANIMATION

SITE is the built web folder; the two tools are the native ones of the release build.
"""

import os
import sys
import tempfile
import urllib.parse

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_runs import CheckRuns  # noqa: E402
from web_session import WebSession, end_on_signals  # noqa: E402
from page_test import START, START_POSITION, Page, Tools, expect_equal, expect_no_console_output, run  # noqa: E402
from page_runs import count_and_stop_ticks, run_ticks  # noqa: E402

KEYS = {"Edit1": "groesse", "Edit2": "eckenzahl", "Edit3": "geschwindigkeit"}
LONG = "7" * 100_000
MILLION = " " * 1_000_000


def link(texts, curve=None, safe=""):
    pairs = [f"{KEYS[name]}={urllib.parse.quote(text, safe=safe)}" for name, text in texts.items()]
    if curve is not None:
        pairs.append(f"kurve={int(curve)}")
    return "#" + "&".join(pairs)


def open_link(page, address):
    """A fresh load of the page at that address: from another page, since a new hash alone does
    not load it again."""
    page.driver.get("about:blank")
    return Page(page.session, page.tools, address)


def address(page):
    return page.driver.execute_script("return location.hash")


def wait_for_address(page, expected, what):
    page.session.wait(lambda d: address(page) == expected, f"{what}: the address is {address(page)[:200]!r}")


def check_state_at_start(page, texts, curve, what):
    """A link's values in the controls, and otherwise the page as it starts."""
    driver = page.driver
    expect_equal(page.texts(), texts, f"texts {what}")
    expect_equal(page.curve(), curve, f"check box {what}")
    expect_equal(page.element("Button1").text, "Simulation", f"caption {what}")
    expect_equal(page.ticks(), 0, f"ticks {what}")
    expect_equal(driver.execute_script(
        "const f = document.activeElement; return [f.id, f.selectionStart, f.selectionEnd];"),
        ["Edit1", 0, len(texts["Edit1"])], f"focus and selection {what}")


def check_a_link_is_typing(page):
    """A link's texts and check box are in place for the first frame, and its speed for the
    first tick; each text is read as typed, "+5" too."""
    texts = {"Edit1": "30", "Edit2": "6", "Edit3": "50"}
    page = open_link(page, link(texts, True))
    check_state_at_start(page, texts, True, "from a link")
    page.expect_frame(START_POSITION, "start frame of a link")
    run_ticks(page, 20)
    drawn, _ = page.tools.positions(texts, START_POSITION, 20, True)
    page.expect_frame(drawn[-1], "after 20 ticks at the link's speed")

    for text in ("", "99", "6O", "$3C", "+5"):
        odd = {name: text for name in START}
        # "+" and "$" as they stand: a reader of form data would take "+" for a space.
        page = open_link(page, link(odd, safe="+$"))
        check_state_at_start(page, odd, False, f"from a link with {text!r}")
        page.expect_frame(START_POSITION, f"{text!r} from a link")


# Links that cannot be read in full, and the texts and check box they leave.
MALFORMED = [
    ("#groesse=30&unbekannt=1&eckenzahl=6", {**START, "Edit1": "30", "Edit2": "6"}, False),
    ("#eckenzahl=5&kurve=1&eckenzahl=7", {**START, "Edit2": "7"}, True),
    ("#groesse=%E0%A4%A&eckenzahl=%&geschwindigkeit=30", {**START, "Edit3": "30"}, False),
    ("#kurve=2&groesse&=5&&==", START, False),
    ("#kurve=constructor", START, False),
    ("#geschwindigkeit=%F0%9F%9A%83", {**START, "Edit3": "\U0001F683"}, False),
]


def check_malformed_links(page):
    """What a link holds that can be read counts, the rest is left out, opened or pasted."""
    for hash_, texts, curve in MALFORMED:
        page = open_link(page, hash_)
        check_state_at_start(page, texts, curve, f"from {hash_}")
        page.expect_frame(START_POSITION, f"from {hash_}")
        expect_no_console_output(page.session, hash_)
    page = Page(page.session, page.tools)
    for hash_, texts, curve in MALFORMED:
        # Each from the start texts, which a pasted link of its own brings back.
        for pasted in (link(START, False), hash_):
            page.driver.execute_script("location.hash = arguments[0];", pasted)
        page.session.wait(lambda d: page.texts() == texts and page.curve() == curve,
                          f"pasted {hash_}: {page.texts()}")
        page.expect_frame(START_POSITION, f"pasted {hash_}")
        expect_no_console_output(page.session, f"pasted {hash_}")


def check_long_texts(page):
    """A link with a long text starts as typing that text does, and a pasted one is applied as
    typed; a million characters typed leave the page running. The address written after them
    leaves such a text out and keeps the rest. (A link of a million characters takes Chromium
    itself seconds: its location setter alone blocks the page for 4.5 s on a quiet machine, and
    its driver waits half a minute and more on a busy one; a tenth of that goes through links.)"""
    page.set_text("Edit1", LONG)
    typed = page.canvas()
    page = open_link(page, "#groesse=" + LONG)
    expect_equal(page.texts()["Edit1"] == LONG, True, "the long text in Größe")
    if page.canvas() != typed:
        raise AssertionError("the link's frame differs from the one for the typed text")
    page.set_text("Edit2", "6")
    wait_for_address(page, "#eckenzahl=6&geschwindigkeit=20&kurve=0", "after a change")

    page.driver.execute_script("location.hash = '#eckenzahl=5&geschwindigkeit=' + '7'.repeat(arguments[0]);", len(LONG))
    page.session.wait(lambda d: page.texts()["Edit2"] == "5", "the pasted link was not applied")
    expect_equal(page.texts()["Edit3"] == LONG, True, "the long pasted text in Geschwindigkeit")
    wait_for_address(page, "#eckenzahl=5&kurve=0", "after a pasted long text")
    page.set_text("Edit2", MILLION)
    wait_for_address(page, "#kurve=0", "after typing a million characters")
    page.expect_frame(START_POSITION, "after a million characters typed", {**page.texts(), "Edit2": ""})


def check_the_address_follows(page):
    """Typing, a spin button and the check box write the address, once the changes pause, with
    no history entry; a lone surrogate is written as U+FFFD, and a text over 1,000 characters is
    left out. Opened again, the address gives the same texts."""
    driver = page.driver
    expect_equal(address(page), "", "the address at start")
    entries = driver.execute_script("return history.length")
    page.element("Edit1").send_keys("+5")
    driver.find_element(By.CSS_SELECTOR, "#UpDown2 button[aria-label='Erhöhen']").click()
    page.element("CheckBox1").click()
    driver.execute_script(
        "const field = document.getElementById('Edit3');"
        "field.value = '$3C\\ud800';"
        "field.dispatchEvent(new Event('input', {bubbles: true}));")
    written = "#groesse=%2B5&eckenzahl=5&geschwindigkeit=%243C%EF%BF%BD&kurve=1"
    wait_for_address(page, written, "after typing")
    expect_equal(driver.execute_script("return history.length"), entries, "history entries")

    # More changes at once than Chromium lets a page make to its address, which it would warn about.
    driver.execute_script(
        "const field = document.getElementById('Edit2');"
        "for (let i = 399; i >= 0; --i) {"
        "  field.value = String(3 + i % 14);"
        "  field.dispatchEvent(new Event('input', {bubbles: true}));"
        "}")
    wait_for_address(page, written.replace("eckenzahl=5", "eckenzahl=3"), "after 400 changes")
    expect_no_console_output(page.session, "400 changes")

    for length, kept in ((1000, True), (1001, False)):
        page.set_text("Edit1", "1" * length)
        expected = written.replace("%2B5", "1" * length) if kept else written.replace("groesse=%2B5&", "")
        wait_for_address(page, expected.replace("eckenzahl=5", "eckenzahl=3"), f"a text of {length}")

    page.set_text("Edit1", "+5")
    page.set_text("Edit2", "5")
    wait_for_address(page, written, "back to the typed texts")
    page = open_link(page, written)
    check_state_at_start(page, {"Edit1": "+5", "Edit2": "5", "Edit3": "$3C\ufffd"}, True, "opened again")


def check_a_pasted_link(page):
    """A link pasted into the open page acts as typing: the cart stays, and the new speed counts
    from the next tick."""
    run_ticks(page, 30)
    drawn, after = page.tools.positions(START, START_POSITION, 30, False)
    texts = {"Edit1": "30", "Edit2": "6", "Edit3": "50"}
    page.driver.execute_script("location.hash = arguments[0];", link(texts, True))
    page.session.wait(lambda d: page.texts() == texts and page.curve(), "the pasted link was not applied")
    page.expect_frame(drawn[-1], "after a pasted link")
    run_ticks(page, 10)
    drawn, _ = page.tools.positions(texts, after, 10, True)
    page.expect_frame(drawn[-1], "10 ticks after a pasted link")


def main():
    end_on_signals()
    site, render_frame, render_animation = sys.argv[1:4]
    checks = CheckRuns()
    with tempfile.TemporaryDirectory() as work:
        tools = Tools(render_frame, render_animation, work)
        with WebSession(site) as session:
            count_and_stop_ticks(session)
            for check in (check_a_link_is_typing, check_malformed_links, check_long_texts,
                          check_the_address_follows, check_a_pasted_link):
                run(checks, check.__name__, check, session, tools)
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
