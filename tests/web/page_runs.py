"""What the phone and the link tests share: runs that stop at an exact tick, and touches."""

# Counts the callbacks of every interval, as the desktop test does, and presses Button1 right
# after the tick a test asks for: a run then ends at that tick however busy the machine is.
COUNT_AND_STOP_TICKS = """
window.intervalCallbacks = 0;
window.stopAtTick = 0;
const setIntervalOfPage = window.setInterval;
window.setInterval = (callback, delay, ...rest) =>
  setIntervalOfPage(() => {
    window.intervalCallbacks += 1;
    callback();
    if (window.intervalCallbacks === window.stopAtTick) document.getElementById('Button1').click();
  }, delay, ...rest);
"""


def count_and_stop_ticks(session):
    session.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_AND_STOP_TICKS})


def run_ticks(page, ticks):
    """Starts the animation and waits, bounded, until it has stopped itself after `ticks` ticks."""
    stop_at = page.driver.execute_script(
        "window.stopAtTick = window.intervalCallbacks + arguments[0];"
        "document.getElementById('Button1').click();"
        "return window.stopAtTick;", ticks)
    page.session.wait(lambda d: page.ticks() == stop_at and page.element("Button1").text == "Simulation",
                      f"the run did not stop after {ticks} ticks")


def center(page, element):
    return page.driver.execute_script(
        "const r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];",
        element)


def touch(page, kind, point=None):
    """One touch event: touchStart or touchMove at a point in CSS pixels, or touchEnd."""
    points = [] if point is None else [{"x": point[0], "y": point[1]}]
    page.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def tap(page, element):
    point = center(page, element)
    touch(page, "touchStart", point)
    touch(page, "touchEnd")
