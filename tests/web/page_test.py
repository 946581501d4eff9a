#!/usr/bin/python3
"""The web page in headless Chromium, as a user works it: every frame it shows, read back from
the canvas, against render-frame's; its keys, its tab order, its texts and its failure box.

    page_test.py SITE RENDER_FRAME RENDER_ANIMATION

SITE is the built web folder; the two tools are the native ones of the release build.
"""

import base64
import io
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_runs import CheckRuns  # noqa: E402
from web_session import WebSession, end_on_signals  # noqa: E402

START = {"Edit1": "25", "Edit2": "4", "Edit3": "20"}
START_POSITION = 80.0
MILLION_SPACES = " " * 1_000_000

# Counts the callbacks of every interval, so that a run's tick count is known exactly.
COUNT_INTERVAL_CALLBACKS = """
window.intervalCallbacks = 0;
const setIntervalOfPage = window.setInterval;
window.setInterval = (callback, delay, ...rest) =>
  setIntervalOfPage(() => { window.intervalCallbacks += 1; callback(); }, delay, ...rest);
"""

# After the page's next canvas update: waits one animation frame, as the page's own update
# was requested before this one.
CANVAS_PNG = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => done(document.getElementById('PaintBox1').toDataURL('image/png')));
"""


class Tools:
    def __init__(self, render_frame, render_animation, work):
        self.render_frame = render_frame
        self.render_animation = render_animation
        self.work = work

    def frame(self, width, height, texts, cart_x, curve):
        """render-frame's frame for field texts as the page's fields hold them."""
        out = os.path.join(self.work, "expected.png")
        command = [self.render_frame, f"--width={width}", f"--height={height}",
                   f"--corners={texts['Edit2']}", f"--size={texts['Edit1']}",
                   f"--cart-x={cart_x!r}", f"--out={out}"]
        if curve:
            command.append("--curve")
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, timeout=60)
        with Image.open(out) as image:
            return image.convert("RGB")

    def positions(self, texts, cart_x, ticks, curve, width=1006, height=497):
        """The positions drawn at ticks 0 to `ticks`, and the position the next tick starts from."""
        listed = os.path.join(self.work, "positions")
        command = [self.render_animation, f"--width={width}", f"--height={height}",
                   f"--corners={texts['Edit2']}", f"--size={texts['Edit1']}", f"--speed={texts['Edit3']}",
                   f"--cart-x={cart_x!r}", f"--ticks={ticks}",
                   f"--out={os.path.join(self.work, 'replay.gif')}", f"--positions={listed}"]
        if curve:
            command.append("--curve")
        after = subprocess.run(command, check=True, capture_output=True, text=True, timeout=120).stdout
        with open(listed) as lines:
            return [float(line) for line in lines], float(after)


class Page:
    """One page load and what a user sees and does on it."""

    def __init__(self, session, tools, address=""):
        self.session = session
        self.driver = session.driver
        self.tools = tools
        self.driver.get(session.url + address)
        session.wait(lambda d: d.execute_script(
            "return document.getElementById('PaintBox1Description')?.textContent"),
            "the page drew no frame")

    def element(self, name):
        return self.driver.find_element(By.ID, name)

    def texts(self):
        return {name: self.element(name).get_property("value") for name in START}

    def canvas_size(self):
        return tuple(self.driver.execute_script(
            "const c = document.getElementById('PaintBox1'); return [c.width, c.height];"))

    def canvas(self):
        url = self.driver.execute_async_script(CANVAS_PNG)
        png = base64.b64decode(url.split(",", 1)[1])
        with Image.open(io.BytesIO(png)) as image:
            return image.convert("RGB")

    def set_text(self, name, text):
        """Text put into a field by script, as a paste would: one input event."""
        self.driver.execute_script(
            "const field = document.getElementById(arguments[0]);"
            "field.value = arguments[1];"
            "field.dispatchEvent(new Event('input', {bubbles: true}));", name, text)

    def curve(self):
        return self.element("CheckBox1").is_selected()

    def expect_frame(self, cart_x, what, texts=None):
        texts = texts or self.texts()
        width, height = self.canvas_size()
        expected = self.tools.frame(width, height, texts, cart_x, self.curve())
        shown = self.canvas()
        if shown.size != expected.size:
            raise AssertionError(f"{what}: canvas {shown.size}, render-frame {expected.size}")
        box = ImageChops.difference(shown, expected).getbbox()
        if box is not None:
            raise AssertionError(f"{what}: the canvas differs from render-frame within {box}")

    def ticks(self):
        return self.driver.execute_script("return window.intervalCallbacks")

    def run_until(self, ticks):
        """Waits, bounded, until the running animation has ticked at least that often."""
        self.session.wait(lambda d: self.ticks() >= ticks, f"fewer than {ticks} ticks arrived")


def expect_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: {actual!r}, expected {expected!r}")


def expect_no_console_output(session, what):
    # The browser's own notes on slow handlers depend on the machine's load, not on the page.
    entries = [entry for entry in session.console() if entry.get("source") != "violation"]
    if entries:
        raise AssertionError(f"{what}: the console holds {entries}")


# Each check gets a freshly loaded page.

def check_start(page):
    driver = page.driver
    expect_equal(driver.title, "Kantrollen", "title")
    expect_equal(driver.find_element(By.TAG_NAME, "html").get_attribute("lang"), "de", "language")
    expect_equal(page.texts(), START, "start texts")
    expect_equal(page.element("Button1").text, "Simulation", "start/stop caption")
    focused = driver.switch_to.active_element
    expect_equal(focused.get_attribute("id"), "Edit1", "focus at start")
    expect_equal(driver.execute_script(
        "const f = document.activeElement; return [f.selectionStart, f.selectionEnd];"), [0, 2], "selection at start")
    page.expect_frame(START_POSITION, "start frame")


def check_controls_are_what_they_say(page):
    driver = page.driver
    expect_equal(driver.find_elements(By.TAG_NAME, "form"), [], "form elements")
    for button in driver.find_elements(By.TAG_NAME, "button"):
        expect_equal(button.get_attribute("type"), "button", "a button's type")
    labels = {"Edit1": "Größe", "Edit2": "Eckenzahl", "Edit3": "Geschwindigkeit"}
    for name, label in labels.items():
        field = page.element(name)
        expect_equal(field.get_attribute("type"), "text", f"{name}'s type")
        expect_equal(driver.execute_script("return arguments[0].labels[0].textContent", field), label, f"{name}'s label")
        expect_equal(field.accessible_name, label, f"{name}'s accessible name")
    expect_equal(page.element("CheckBox1").accessible_name, "Kurve zeichnen", "check box's name")
    canvas = page.element("PaintBox1")
    # ARIA's "img", which Chromium reports by its newer name.
    expect_equal(canvas.aria_role in ("img", "image"), True, f"drawing area's role {canvas.aria_role!r}")
    expect_equal(canvas.accessible_name, "Zeichenfläche", "drawing area's name")
    expect_equal(driver.execute_script(
        "const c = arguments[0]; return document.getElementById(c.getAttribute('aria-describedby')).textContent;",
        canvas), "Wagen mit 4-eckigen Rädern, Größe 25", "drawing area's description")
    ups = driver.find_elements(By.CSS_SELECTOR, "button[aria-label='Erhöhen']")
    downs = driver.find_elements(By.CSS_SELECTOR, "button[aria-label='Verringern']")
    expect_equal((len(ups), len(downs)), (3, 3), "spin buttons")


def check_working_the_controls(page):
    """A typed corner count, a spin button, the check box, a run and the reset, each frame
    against render-frame."""
    page.element("Edit1").send_keys(Keys.TAB)
    # Entering a field with Tab selects its text, so a typed digit replaces it.
    page.driver.switch_to.active_element.send_keys("6")
    expect_equal(page.texts()["Edit2"], "6", "corner count typed")
    page.expect_frame(START_POSITION, "after typing 6 into Eckenzahl")

    page.driver.find_element(By.CSS_SELECTOR, "#UpDown1 button[aria-label='Erhöhen']").click()
    expect_equal(page.texts()["Edit1"], "26", "size after Erhöhen")
    expect_equal(page.driver.switch_to.active_element.get_attribute("id"), "Edit2", "focus after a spin button")
    page.expect_frame(START_POSITION, "after Erhöhen on Größe")

    page.element("CheckBox1").click()
    page.expect_frame(START_POSITION, "after ticking the check box")

    page.element("Button1").click()
    expect_equal(page.element("Button1").text, "Abbruch", "caption while running")
    page.run_until(5)
    page.element("Button1").click()
    expect_equal(page.element("Button1").text, "Simulation", "caption when stopped")
    page.element("Button2").click()
    page.expect_frame(START_POSITION, "after Zurücksetzen")


def check_a_run(page):
    """A run with a speed change while it runs and a wrap-around: after k ticks the canvas shows
    the frame of tick k, with the positions render-animation gives for the same ticks."""
    page.element("CheckBox1").click()
    page.element("Button1").click()
    page.run_until(20)
    # One script, so that no tick comes between the count and the change.
    slow_ticks = page.driver.execute_script(
        "const ticks = window.intervalCallbacks;"
        "const field = document.getElementById('Edit3');"
        "field.value = '50'; field.dispatchEvent(new Event('input', {bubbles: true}));"
        "return ticks;")
    # At 5 pixels a tick, 300 ticks take the cart past the right edge and back in from the left.
    page.run_until(slow_ticks + 300)
    all_ticks = page.driver.execute_script(
        "document.getElementById('Button1').click(); return window.intervalCallbacks;")
    _, changed_at = page.tools.positions({**START, "Edit3": "20"}, START_POSITION, slow_ticks, True)
    drawn, _ = page.tools.positions({**START, "Edit3": "50"}, changed_at, all_ticks - slow_ticks, True)
    if not any(later < earlier for earlier, later in zip(drawn, drawn[1:])):
        raise AssertionError(f"the run of {all_ticks} ticks never wrapped around")
    page.expect_frame(drawn[-1], f"after {all_ticks} ticks, the speed changed after {slow_ticks}")


def check_keys(page):
    driver = page.driver
    edit2 = page.element("Edit2")
    edit2.click()
    edit2.send_keys(Keys.ARROW_UP)
    expect_equal(page.texts()["Edit2"], "5", "Up in Eckenzahl")
    page.expect_frame(START_POSITION, "after Up in Eckenzahl")
    page.set_text("Edit2", "16")
    edit2.send_keys(Keys.ARROW_UP)
    expect_equal(page.texts()["Edit2"], "16", "Up at the maximum")
    page.set_text("Edit2", "3")
    edit2.send_keys(Keys.ARROW_DOWN)
    expect_equal(page.texts()["Edit2"], "3", "Down at the minimum")

    # Enter and Space on the button that starts and stops the animation.
    button1 = page.element("Button1")
    button1.send_keys(Keys.ENTER)
    expect_equal(button1.text, "Abbruch", "caption after Enter on the button")
    button1.send_keys(Keys.SPACE)
    expect_equal(button1.text, "Simulation", "caption after Space on the button")

    # The tab order, forward and back; the spin buttons take no focus.
    order = ["Edit1", "Edit2", "Edit3", "CheckBox1", "Button1", "Button2"]
    page.element("Edit1").click()
    for name in order[1:]:
        driver.switch_to.active_element.send_keys(Keys.TAB)
        expect_equal(driver.switch_to.active_element.get_attribute("id"), name, "Tab")
    for name in reversed(order[:-1]):
        ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        expect_equal(driver.switch_to.active_element.get_attribute("id"), name, "Shift+Tab")


class _Any:
    def __eq__(self, other):
        return True

    def __repr__(self):
        return "any"


ANY = _Any()

KEYS = {
    "Tab": [Keys.TAB], "ShiftTab": [Keys.SHIFT, Keys.TAB], "Left": [Keys.ARROW_LEFT],
    "Right": [Keys.ARROW_RIGHT], "Up": [Keys.ARROW_UP], "Down": [Keys.ARROW_DOWN],
    "Space": [Keys.SPACE], "Enter": [Keys.ENTER], "Escape": [Keys.ESCAPE],
}
# The form's keyboard table, key by focused kind, as its own WebAssembly module gives it.
FORM_KEYBOARD = """
const done = arguments[arguments.length - 1];
import('./kantrollbahn.js').then((module) => module.default()).then((core) => {
  const name = (action) => Object.keys(core.KeyAction).find((n) => core.KeyAction[n] === action);
  const table = {};
  for (const key of arguments[0])
    table[key] = Object.fromEntries(['Field', 'CheckBox', 'Button'].map(
      (kind) => [kind, name(core.ActionFor(core.Key[key], core.FocusedKind[kind]))]));
  done(table);
});
"""
TAB_STOPS = ["Edit1", "Edit2", "Edit3", "CheckBox1", "Button1", "Button2"]
# The control of each kind that the keys are pressed on: the first tab stop, a middle one and
# the last, so that the moves round the ends are in the table.
FOCUSED = {"Field": "Edit1", "CheckBox": "CheckBox1", "Button": "Button2"}
# Where the page does otherwise, and why: Tab after the last button leaves the page, so that it
# traps no keyboard user, where the desktop programs go round. (Headless Chromium has no
# browser controls before the page, so Shift+Tab on the first field goes round to the last
# button, as in the desktop programs.)
PAGE_DIFFERENCES = {("Tab", "Button2"): "leaves the page"}
FIELDS = ("Edit1", "Edit2", "Edit3")

# What can change when a key is pressed: the focus, what of a field is selected, the fields'
# texts, the check box and each button's clicks.
STATE = """
const focused = document.activeElement;
return {
  focus: focused.closest('#Form1') ? focused.id : null,
  selection: focused.type === 'text' ? [focused.selectionStart, focused.selectionEnd] : null,
  texts: ['Edit1', 'Edit2', 'Edit3'].map((name) => document.getElementById(name).value),
  checked: document.getElementById('CheckBox1').checked,
  clicks: window.buttonClicks,
};
"""


def expected_after(action, name, before):
    """The state after the form's action on the control `name`, from the state before it. A key
    that does nothing to the form may still edit the focused field or move its caret: that is
    the field's own."""
    expected = dict(before)
    if action == "None" and name in FIELDS:
        expected["texts"] = [ANY if field == name else text for field, text in zip(FIELDS, before["texts"])]
        expected["selection"] = ANY
    if action in ("NextControl", "PreviousControl"):
        step = 1 if action == "NextControl" else -1
        neighbour = TAB_STOPS[(TAB_STOPS.index(name) + step) % len(TAB_STOPS)]
        expected["focus"] = neighbour
        # A field entered from another control has its whole text selected.
        text = dict(zip(FIELDS, before["texts"])).get(neighbour)
        expected["selection"] = None if text is None else [0, len(text)]
    elif action in ("StepUp", "StepDown"):
        index = FIELDS.index(name)
        texts = list(before["texts"])
        texts[index] = str(int(texts[index]) + (1 if action == "StepUp" else -1))
        expected["texts"] = texts
    elif action == "Toggle":
        expected["checked"] = not before["checked"]
    elif action == "Click":
        expected["clicks"] = {**before["clicks"], name: before["clicks"][name] + 1}
    elif action != "None":
        raise AssertionError(f"no expectation for the form's action {action}")
    return expected


def check_keyboard_table(page):
    """Every key on a field, the check box and a button does what the form's table says, or what
    the page's column says instead."""
    driver = page.driver
    driver.execute_script(
        "window.buttonClicks = {Button1: 0, Button2: 0};"
        "for (const name of Object.keys(window.buttonClicks))"
        "  document.getElementById(name).addEventListener('click', () => { window.buttonClicks[name] += 1; });")
    table = driver.execute_async_script(FORM_KEYBOARD, list(KEYS))
    failures = []
    for key, chord in KEYS.items():
        for kind, name in FOCUSED.items():
            action = table[key][kind]
            for field, text in START.items():
                if page.texts()[field] != text:
                    page.set_text(field, text)
            # The caret after the text: a selection would hide a move that selects it.
            driver.execute_script(
                "const e = document.getElementById(arguments[0]); e.focus();"
                "if (e.type === 'text') e.setSelectionRange(e.value.length, e.value.length);", name)
            before = driver.execute_script(STATE)
            actions = ActionChains(driver)
            for held in chord[:-1]:
                actions.key_down(held)
            actions.send_keys(chord[-1])
            for held in reversed(chord[:-1]):
                actions.key_up(held)
            actions.perform()
            after = driver.execute_script(STATE)
            difference = PAGE_DIFFERENCES.get((key, name))
            if difference == "leaves the page":
                expected = {**before, "focus": None, "selection": None}
            else:
                expected = expected_after(action, name, before)
            if expected != after:
                failures.append(f"{key} on {name} ({action}{', page: ' + difference if difference else ''}): "
                                f"{after}, expected {expected}")
    if failures:
        raise AssertionError("\n".join(failures))


def check_spin_button_leaves_the_focus_in_its_field(page):
    """Spin buttons take no focus: after a click on one, its field still has it."""
    for name, spin in (("Edit1", "UpDown1"), ("Edit3", "UpDown3")):
        page.element(name).click()
        page.driver.find_element(By.CSS_SELECTOR, f"#{spin} button[aria-label='Verringern']").click()
        expect_equal(page.driver.switch_to.active_element.get_attribute("id"), name, f"focus after {spin}")


def check_failure_is_shown_and_the_page_goes_on(page):
    """A timer that cannot start is a failure in the form's handler: the page shows it as the
    desktop programs do, in a modal box with the program's name and OK, and goes on; the next
    click stops the animation that counts as running, the one after starts it."""
    driver = page.driver
    # No timer to be had: a zero handle.
    driver.execute_script("window.setIntervalOfPage = window.setInterval; window.setInterval = () => 0;")
    button1 = page.element("Button1")
    button1.click()
    box = page.session.wait(lambda d: d.find_element(By.CSS_SELECTOR, "dialog[open]"), "no failure box")
    expect_equal(box.aria_role, "alertdialog", "the failure box's role")
    expect_equal(box.accessible_name, "Kantrollbahn", "the failure box's name")
    expect_equal(driver.execute_script(
        "return document.getElementById(arguments[0].getAttribute('aria-describedby')).textContent;", box),
        "Not enough timers available.", "the failure's text")
    ok = driver.switch_to.active_element
    expect_equal((ok.tag_name, ok.text), ("button", "OK"), "the focus in the failure box")
    expect_equal(button1.text, "Simulation", "caption after the failed start")
    ok.send_keys(Keys.ENTER)
    page.session.wait(lambda d: not d.find_elements(By.CSS_SELECTOR, "dialog[open]"), "the failure box stayed open")
    expect_equal(driver.switch_to.active_element.get_attribute("id"), "Button1", "focus after the failure box")

    driver.execute_script("window.setInterval = window.setIntervalOfPage;")
    button1.click()
    expect_equal(button1.text, "Simulation", "caption after the click that stops")
    ticks = page.ticks()
    button1.click()
    expect_equal(button1.text, "Abbruch", "caption after the click that starts")
    page.run_until(ticks + 3)
    button1.click()
    expect_equal(driver.find_elements(By.CSS_SELECTOR, "dialog[open]"), [], "failure boxes")


def check_held_spin_button(page):
    """A held spin button goes on stepping; it stops at the range's end."""
    page.set_text("Edit3", "47")
    up = page.driver.find_element(By.CSS_SELECTOR, "#UpDown3 button[aria-label='Erhöhen']")
    actions = ActionChains(page.driver)
    actions.click_and_hold(up).perform()
    try:
        page.session.wait(lambda d: page.texts()["Edit3"] == "50", "the held button did not step to 50")
    finally:
        ActionChains(page.driver).release().perform()
    # Past the end and released, nothing more.
    expect_equal(page.texts()["Edit3"], "50", "held button at the maximum")


ODD_TEXTS = ["", "99", "6O", "$3C", MILLION_SPACES]


def check_odd_texts(page):
    """Texts that are no number, or out of range, are read as the window reads them; the field
    keeps them as they are, and nothing shows NaN."""
    for name in ("Edit1", "Edit2", "Edit3"):
        for text in ODD_TEXTS:
            page.set_text(name, text)
            expect_equal(page.element(name).get_property("value") == text, True, f"{name} keeps its text")
            shown = "a million spaces" if text is MILLION_SPACES else repr(text)
            # No argument can hold a million spaces; they read as the empty text does.
            texts = {**page.texts(), name: "" if text is MILLION_SPACES else text}
            page.expect_frame(START_POSITION, f"{shown} in {name}", texts)
        page.set_text(name, START[name])
    if "NaN" in page.driver.find_element(By.TAG_NAME, "body").text:
        raise AssertionError("NaN on the page")


def check_size_change(page):
    """A new device size of the drawing area while the page is open redraws at that size; the
    memory the bigger frame needs is grown on the way. Headless Chromium changes no ratio while
    it runs, so a CSS zoom of the form stands in for it: the canvas covers twice the device
    pixels either way."""
    zoom = "document.getElementById('Form1').style.zoom = arguments[0];"
    page.driver.execute_script(zoom, "2")
    page.session.wait(lambda d: page.canvas_size() == (2012, 994), "the canvas kept its size at zoom 2")
    page.expect_frame(START_POSITION, "start frame at zoom 2")
    page.element("Edit2").send_keys(Keys.ARROW_UP)
    page.expect_frame(START_POSITION, "after Up in Eckenzahl at zoom 2")
    page.driver.execute_script(zoom, "1")
    page.session.wait(lambda d: page.canvas_size() == (1006, 497), "the canvas kept its size at zoom 1")
    page.expect_frame(START_POSITION, "back at zoom 1")


CHECKS = [check_start, check_controls_are_what_they_say, check_working_the_controls, check_a_run,
          check_keys, check_keyboard_table, check_spin_button_leaves_the_focus_in_its_field,
          check_failure_is_shown_and_the_page_goes_on, check_held_spin_button, check_odd_texts, check_size_change]


def check_ratio(page, ratio):
    """At another device-pixel ratio the backing store has device pixels, and the frame drawn
    at that size is render-frame's at the same size."""
    width, height = page.canvas_size()
    css = page.driver.execute_script(
        "const r = document.getElementById('PaintBox1').getBoundingClientRect(); return [r.width, r.height];")
    if abs(width - css[0] * ratio) >= 1 or abs(height - css[1] * ratio) >= 1:
        raise AssertionError(f"at {ratio}: canvas {width}x{height} for {css[0]}x{css[1]} CSS pixels")
    page.expect_frame(START_POSITION, f"start frame at ratio {ratio}")


def run(checks, name, check, session, tools):
    """A check on a freshly loaded page, which must write nothing to the console."""
    def on_page():
        check(Page(session, tools))
        expect_no_console_output(session, name)
    checks.run(name, on_page)


def main():
    end_on_signals()
    site, render_frame, render_animation = sys.argv[1:4]
    checks = CheckRuns()
    with tempfile.TemporaryDirectory() as work:
        tools = Tools(render_frame, render_animation, work)
        with WebSession(site) as session:
            session.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": COUNT_INTERVAL_CALLBACKS})
            for check in CHECKS:
                run(checks, check.__name__, check, session, tools)
        for ratio in (1.25, 1.5, 2):
            with WebSession(site, device_scale_factor=ratio) as session:
                run(checks, f"check_ratio_{ratio}", lambda page: check_ratio(page, ratio), session, tools)
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
