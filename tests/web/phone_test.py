#!/usr/bin/python3
"""The web page on phones and tablets: headless Chromium at a device-pixel ratio of 3, with a
mobile viewport and touch. At every size the page neither scrolls sideways nor blurs its canvas,
gives a finger targets it can hit, and shows render-frame's frame at the canvas's device size;
touches step the spin buttons, and turning the device keeps the state and redraws exactly.

    phone_test.py SITE RENDER_FRAME RENDER_ANIMATION

SITE is the built web folder; the two tools are the native ones of the release build.
"""

import json
import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_runs import CheckRuns  # noqa: E402
from web_session import WebSession, end_on_signals  # noqa: E402
from page_test import START_POSITION, Tools, check_controls_are_what_they_say, expect_equal, run  # noqa: E402
from page_runs import center, count_and_stop_ticks, run_ticks, tap, touch  # noqa: E402

RATIO = 3
# CSS pixels: a small phone, a phone upright and turned, a tablet upright.
VIEWPORTS = [(320, 568), (390, 844), (844, 390), (820, 1180)]
PHONE = (390, 844)
FINGER = 44
FIELD_TEXT = 16
TAB_ORDER = ["Edit1", "Edit2", "Edit3", "CheckBox1", "Button1", "Button2"]

# Where the drawing area and every control stand, and what a finger or an eye needs of them.
GEOMETRY = """
const box = (element) => {
  const r = element.getBoundingClientRect();
  return [r.left, r.top, r.right, r.bottom];
};
const name = (element) => element.id
  || `${element.parentElement.getAttribute('aria-label') ?? ''} ${element.getAttribute('aria-label') ?? element.textContent}`.trim();
const canvas = document.getElementById('PaintBox1');
const form = document.getElementById('Form1');
return {
  viewport: [innerWidth, innerHeight],
  scrollWidth: document.scrollingElement.scrollWidth,
  form: box(form),
  canvas: box(canvas),
  backing: [canvas.width, canvas.height],
  controls: [...form.querySelectorAll('input[type=text], button, label')].map((element) => ({
    name: name(element),
    target: !element.matches('label:not(.check-box)'),
    box: box(element),
    clipped: element.scrollWidth > element.clientWidth,
    fontSize: parseFloat(getComputedStyle(element).fontSize),
    field: element.matches('input[type=text]'),
  })),
};
"""


def geometry(page):
    return page.driver.execute_script(GEOMETRY)


def canvas_is_sharp(shape, ratio):
    left, top, right, bottom = shape["canvas"]
    width, height = shape["backing"]
    return abs(width - (right - left) * ratio) < 1 and abs(height - (bottom - top) * ratio) < 1


def check_canvas_is_sharp(shape, ratio):
    if not canvas_is_sharp(shape, ratio):
        raise AssertionError(f"canvas {shape['backing']} for the CSS box {shape['canvas']} at {ratio}")


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_layout(page, viewport):
    """The layout at one size, then the frames at start and after typing into the fields."""
    shape = geometry(page)
    expect_equal(shape["viewport"], list(viewport), "viewport")
    view_width, view_height = viewport
    if shape["scrollWidth"] > view_width:
        raise AssertionError(f"the page is {shape['scrollWidth']} px wide in a {view_width} px viewport")
    check_canvas_is_sharp(shape, RATIO)
    left, top, right, bottom = shape["canvas"]
    if abs((bottom - top) * 1006 - (right - left) * 497) >= 497:
        raise AssertionError(f"the drawing area {right - left}x{bottom - top} lost the form's proportion")
    if top < 0 or bottom > view_height:
        raise AssertionError(f"the drawing area {top}..{bottom} does not fit a viewport {view_height} high")
    upright = view_height > view_width
    controls = shape["controls"]
    for control in controls:
        c_left, c_top, c_right, c_bottom = control["box"]
        if control["target"] and (c_right - c_left < FINGER or c_bottom - c_top < FINGER):
            raise AssertionError(f"{control['name']}: a {c_right - c_left}x{c_bottom - c_top} target")
        if control["field"] and control["fontSize"] < FIELD_TEXT:
            raise AssertionError(f"{control['name']}: text of {control['fontSize']} px")
        if control["clipped"]:
            raise AssertionError(f"{control['name']}: its text does not fit")
        if c_left < 0 or c_right > view_width or (upright and (c_top < 0 or c_bottom > view_height)):
            raise AssertionError(f"{control['name']} at {control['box']} is outside the viewport")
        if overlap(control["box"], shape["canvas"]):
            raise AssertionError(f"{control['name']} covers the drawing area")
    for index, control in enumerate(controls):
        for other in controls[index + 1:]:
            if overlap(control["box"], other["box"]):
                raise AssertionError(f"{control['name']} and {other['name']} overlap")

    check_controls_are_what_they_say(page)
    driver = page.driver
    for name in TAB_ORDER[1:]:
        driver.switch_to.active_element.send_keys(Keys.TAB)
        expect_equal(driver.switch_to.active_element.get_attribute("id"), name, "Tab")

    page.expect_frame(START_POSITION, "start frame")
    for name, text in (("Edit1", "31"), ("Edit2", "7")):
        field = page.element(name)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text)
    expect_equal([page.texts()["Edit1"], page.texts()["Edit2"]], ["31", "7"], "typed texts")
    page.expect_frame(START_POSITION, "after typing 31 and 7")


def check_breakpoint(page):
    """Where the form fits, the desktop page; a pixel less, the narrow layout."""
    for width, desktop in ((1006, True), (1005, False)):
        page.session.emulate_viewport(width, 700)
        page.session.wait(lambda d: geometry(page)["viewport"][0] == width, f"no viewport {width} wide")
        shape = geometry(page)
        form_left, _, form_right, _ = shape["form"]
        left, top, right, bottom = shape["canvas"]
        expect_equal((form_right - form_left == 1006 and (right - left, bottom - top) == (1006, 497)),
                     desktop, f"the form's own layout at {width} px")
        if shape["scrollWidth"] > width:
            raise AssertionError(f"the page is {shape['scrollWidth']} px wide in a {width} px viewport")


SPIN_HALF = "#{} button[aria-label='{}']"
# A press this short is a tap: a held spin button repeats after 300 ms.
TAP_MS = 250
TAP_TRIES = 20


def check_touch(page):
    """A tap steps once and leaves the focus in its field; a held finger repeats, even one that
    drifts a little; a long press opens no context menu on a button, but does on a field, where
    texts are pasted."""
    driver = page.driver
    up = driver.find_element(By.CSS_SELECTOR, SPIN_HALF.format("UpDown2", "Erhöhen"))
    # A busy machine can hold a tap down for longer than a held button waits before it
    # repeats: such a press is a hold, and the tap is tried again.
    driver.execute_script(
        "window.pressTimes = [];"
        "for (const type of ['pointerdown', 'pointerup'])"
        "  arguments[0].addEventListener(type, (event) => window.pressTimes.push(event.timeStamp));", up)
    for _ in range(TAP_TRIES):
        page.set_text("Edit2", "4")
        driver.execute_script("window.pressTimes = [];")
        tap(page, up)
        down, released = driver.execute_script("return window.pressTimes;")
        if released - down < TAP_MS:
            break
    else:
        raise AssertionError(f"no tap in {TAP_TRIES} was shorter than {TAP_MS} ms")
    expect_equal(page.texts()["Edit2"], "5", "Eckenzahl after a tap on Erhöhen")
    # Longer than a held button waits before it repeats.
    driver.execute_async_script("setTimeout(arguments[0], 500);")
    expect_equal(page.texts()["Edit2"], "5", "Eckenzahl a while after the tap")
    expect_equal(driver.switch_to.active_element.get_attribute("id"), "Edit1", "focus after a tap")
    page.expect_frame(START_POSITION, "after a tap on Erhöhen")

    page.set_text("Edit3", "40")
    up = driver.find_element(By.CSS_SELECTOR, SPIN_HALF.format("UpDown3", "Erhöhen"))
    x, y = center(page, up)
    touch(page, "touchStart", (x, y))
    try:
        for step in range(1, 6):
            touch(page, "touchMove", (x + 3 * step, y + 2 * step))
        page.session.wait(lambda d: page.texts()["Edit3"] == "50", "the held, drifting finger did not step to 50")
    finally:
        touch(page, "touchEnd")

    menus = driver.execute_script(
        "return [...document.querySelectorAll('#Form1 button, #Form1 input')].map((element) => ["
        "  element.id || element.getAttribute('aria-label'),"
        "  element.matches('button'),"
        "  !element.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true})),"
        "  getComputedStyle(element).touchAction,"
        "  element.closest('.up-down') !== null]);")
    for name, is_button, suppressed, touch_action, spin_half in menus:
        expect_equal(suppressed, is_button, f"{name}: context menu suppressed")
        expect_equal(touch_action, "none" if spin_half else "manipulation", f"{name}: touch-action")
    for name in ("Edit1", "Edit2", "Edit3"):
        expect_equal(page.element(name).get_attribute("inputmode"), "numeric", f"{name}'s keypad")


def wait_for_canvas(page, width, height):
    """Another viewport, and the canvas's backing store once it has followed its new CSS size."""
    page.session.emulate_viewport(width, height)

    def resized(_driver):
        shape = geometry(page)
        return shape["viewport"] == [width, height] and canvas_is_sharp(shape, RATIO) and shape["backing"]

    return page.session.wait(resized, f"the canvas did not follow a viewport of {width}x{height}")


def check_state(page, texts, curve, caption, what):
    expect_equal(page.texts(), texts, f"texts {what}")
    expect_equal(page.curve(), curve, f"check box {what}")
    expect_equal(page.element("Button1").text, caption, f"caption {what}")
    expect_equal(page.driver.switch_to.active_element.get_attribute("id"), "Edit2", f"focus {what}")


def check_turning(page):
    """Turned from landscape to upright, with the cart beyond where the narrower drawing area
    wraps it around: the redraw at the new size leaves the cart at the left, and the rest as it
    was. Then, while it runs, to a desktop's size past the breakpoint and back: it runs on from
    there, and every frame is exact."""
    driver = page.driver
    texts = {"Edit1": "25", "Edit2": "5", "Edit3": "50"}
    landscape = wait_for_canvas(page, 844, 390)
    page.set_text("Edit2", texts["Edit2"])
    page.set_text("Edit3", texts["Edit3"])
    tap(page, page.element("CheckBox1"))
    driver.execute_script("document.getElementById('Edit2').focus();")
    ticks = 250
    run_ticks(page, ticks)
    drawn, _ = page.tools.positions(texts, START_POSITION, ticks, True, *landscape)
    page.expect_frame(drawn[-1], f"after {ticks} ticks in landscape")

    upright = wait_for_canvas(page, *PHONE)
    check_state(page, texts, True, "Simulation", "after turning upright")
    page.expect_frame(drawn[-1], "turned upright")
    wrapped = page.tools.cart_after_redraw(upright, texts, drawn[-1])
    if wrapped >= drawn[-1]:
        raise AssertionError(f"the cart at {drawn[-1]} does not wrap around at {upright}: a useless case")

    start = driver.execute_script("document.getElementById('Button1').click(); return window.intervalCallbacks;")
    desktop = wait_for_canvas(page, 1200, 800)
    expect_equal(desktop, [1006 * RATIO, 497 * RATIO], "the drawing area at a desktop's size")
    page.run_until(start + 5)
    check_state(page, texts, True, "Abbruch", "at a desktop's size while running")
    wait_for_canvas(page, *PHONE)
    page.run_until(page.ticks() + 5)
    check_state(page, texts, True, "Abbruch", "upright again while running")
    ran = driver.execute_script("document.getElementById('Button1').click(); return window.intervalCallbacks;") - start
    drawn, _ = page.tools.positions(texts, wrapped, ran, True, *upright)
    page.expect_frame(drawn[-1], f"stopped after {ran} more ticks")


class PhoneTools(Tools):
    def cart_after_redraw(self, size, texts, cart_x):
        """Where the redraw at that size leaves the cart for the next tick: after the wrap-around."""
        width, height = size
        out = subprocess.run(
            [self.render_frame, f"--width={width}", f"--height={height}", f"--corners={texts['Edit2']}",
             f"--size={texts['Edit1']}", f"--cart-x={cart_x!r}", "--json=-",
             f"--out={os.path.join(self.work, 'wrapped.png')}"],
            check=True, capture_output=True, text=True, timeout=60).stdout
        return json.loads(out)["cart_x_after"]


def main():
    end_on_signals()
    site, render_frame, render_animation = sys.argv[1:4]
    checks = CheckRuns()
    with tempfile.TemporaryDirectory() as work:
        tools = PhoneTools(render_frame, render_animation, work)
        with WebSession(site, device_scale_factor=RATIO, viewport=PHONE) as session:
            count_and_stop_ticks(session)
            for viewport in VIEWPORTS:
                session.emulate_viewport(*viewport)
                run(checks, f"check_layout_{viewport[0]}x{viewport[1]}", lambda page: check_layout(page, viewport),
                    session, tools)
            for check in (check_touch, check_turning, check_breakpoint):
                session.emulate_viewport(*PHONE)
                run(checks, check.__name__, check, session, tools)
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
