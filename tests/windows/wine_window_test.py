#!/usr/bin/python3
"""The Windows program in a real window under Wine, worked as a user works it.

    pytest -p session_fixtures wine_window_test.py
        --program KANTROLLBAHN.exe --probe PROBE.exe --render-frame RENDER-FRAME --render-animation RENDER-ANIMATION

It runs in the fixtures' X server (Xvfb at 96 dpi, no window manager) and Wine prefix of its own
(session_fixtures.py). The tests run in order, each going on from where the one before left the
window. The window is found by its caption;
mouse and keys come through the X server (xdotool), odd field texts and the start/stop
button's caption go through window messages from the cross-built probe program. The drawing
area is compared pixel for pixel with the native render-frame, and the frame after a run of
the animation with the tick whose position render-animation gives. Every wait is bounded;
the program is ended however the test ends.
"""

import copy
import json
import os
import re
import shutil
import subprocess
import tempfile
import time

import pytest
from PIL import Image, ImageChops
from Xlib import X, display as xdisplay

from child_process import end_group, run_through_files, start

CAPTION = "Kantrollen"
CLIENT_SIZE = (1006, 560)
DRAWING_AREA = (1006, 497)
WAIT_SECONDS = 30  # Wine starts slowly while both cores are busy
DOUBLE_CLICK_SECONDS = 0.6  # past the system's 500 ms
COMMAND_SECONDS = 60


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}", flush=True)


def wait_for(what, attempt, seconds=WAIT_SECONDS):
    """Calls attempt until it gives something other than None or False, for at most seconds."""
    deadline = time.monotonic() + seconds
    while True:
        result = attempt()
        if result not in (None, False):
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {seconds} s")
        time.sleep(0.1)


def run(command):
    return run_through_files(command, COMMAND_SECONDS)


class Probe:
    """The probe program, started once and given one command a line: a Wine program a call
    would cost a second under load. Its answers come through a file, each ended by its exit
    code on a line of its own."""

    ANSWER_END = re.compile(rb"(?m)^= (-?\d+)\n")

    def __init__(self, path, work):
        self.output_path = os.path.join(work, "probe.out")
        self.read = 0
        with open(self.output_path, "wb") as output, open(os.path.join(work, "probe.log"), "wb") as errors:
            self.process = start(["wine", path, "serve"], stdin=subprocess.PIPE, stdout=output, stderr=errors)

    def call(self, *arguments):
        self.process.stdin.write(("\t".join(arguments) + "\n").encode())
        self.process.stdin.flush()
        deadline = time.monotonic() + COMMAND_SECONDS
        while True:
            with open(self.output_path, "rb") as output:
                output.seek(self.read)
                answer = output.read()
            end = self.ANSWER_END.search(answer)
            if end:
                self.read += end.end()
                return int(end.group(1)), answer[:end.start()].decode("utf-8", errors="replace")
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise Failure(f"the probe did not answer {arguments[0]} within {COMMAND_SECONDS} s")
            time.sleep(0.01)

    def stop(self):
        # The end of its commands ends it.
        self.process.stdin.close()
        try:
            self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            pass
        end_group(self.process, 0)

    def window(self):
        """The window and its controls, or None while there is no such window."""
        code, output = self.call("window", CAPTION)
        return json.loads(output) if code == 0 else None

    def set_text(self, control, *text):
        code, _ = self.call("set-text", str(control["handle"]), *text)
        if code != 0:
            raise Failure(f"the probe could not set the text of {control['class']} {control['handle']}")

    def events(self):
        """The accessibility events of the watched process since the last call: kind, window,
        object, child."""
        code, output = self.call("events")
        if code != 0:
            raise Failure("the probe could not list the events")
        return json.loads(output)


class Screen:
    def __init__(self):
        self.display = xdisplay.Display()
        self.root = self.display.screen().root

    def grab(self, box):
        left, top, right, bottom = box
        image = self.root.get_image(left, top, right - left, bottom - top, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (right - left, bottom - top), image.data, "raw", "BGRX")


def xdotool(*arguments):
    result = run(["xdotool", *arguments])
    if result.returncode != 0:
        raise Failure(f"xdotool {' '.join(arguments)}: {result.stderr}")
    return result.stdout


class WindowTest:
    def __init__(self, program, probe, render_frame, render_animation, work):
        self.program_path = program
        self.probe_path = probe
        self.probe = None
        self.render_frame = render_frame
        self.render_animation = render_animation
        self.work = work
        self.screen = Screen()
        self.program = None
        self.last_click = (None, None, 0.0)
        self.layout = None

    # --- the program and its window

    def start(self):
        self.probe = Probe(self.probe_path, self.work)
        self.log = open(os.path.join(self.work, "program.log"), "wb")
        self.program = start(["wine", self.program_path], stdin=subprocess.DEVNULL, stdout=self.log,
                             stderr=subprocess.STDOUT)
        self.layout = wait_for("the window captioned Kantrollen appears", self.probe.window)
        self.x_window = wait_for("Wine's X window for it", lambda: xdotool_search(CAPTION))

    def stop(self):
        if self.program:
            end_group(self.program, 0)
            self.log.close()
        if self.probe:
            self.probe.stop()

    def program_output(self):
        with open(os.path.join(self.work, "program.log"), errors="replace") as log:
            return log.read()[-3000:]

    def refresh(self):
        self.layout = wait_for("the window answers the probe", self.probe.window)
        return self.layout

    def controls(self, class_name):
        return [c for c in self.layout["controls"] if c["class"].lower() == class_name.lower()]

    def control(self, class_name, index=0, text=None):
        found = [c for c in self.controls(class_name) if text is None or c["text"] == text]
        if len(found) <= index:
            raise Failure(f"no {class_name} number {index + 1} with text {text!r}")
        return found[index]

    def drawing_area(self):
        return self.control("KantrollbahnPaintBox")["client"]

    def click(self, control, dx=None, dy=None):
        """Clicks at the control's centre, or at dx, dy inside its client area."""
        left, top, right, bottom = control["client"]
        x = left + (dx if dx is not None else (right - left) // 2)
        y = top + (dy if dy is not None else (bottom - top) // 2)
        # mousemove --sync waits for a move, and for its own long timeout when there is none.
        here = dict(line.split("=") for line in xdotool("getmouselocation", "--shell").split())
        if (int(here["X"]), int(here["Y"])) != (x, y):
            xdotool("mousemove", "--sync", str(x), str(y))
        # A second click on the same spot within the double-click time would be a double click,
        # which a field takes as selecting a word, not as taking the focus.
        last_x, last_y, last_time = self.last_click
        if (last_x, last_y) == (x, y):
            time.sleep(max(0.0, last_time + DOUBLE_CLICK_SECONDS - time.monotonic()))
        xdotool("click", "1")
        self.last_click = (x, y, time.monotonic())

    def keys(self, *names):
        xdotool("key", "--delay", "50", *names)

    def focused(self):
        return next((c for c in self.refresh()["controls"] if c["handle"] == self.layout["focus"]), None)

    # --- pictures

    def expected(self, state, corners="4", size="25", cart_x="80", curve=False):
        path = os.path.join(self.work, f"{state}-expected.png")
        command = [self.render_frame, "--width", str(DRAWING_AREA[0]), "--height", str(DRAWING_AREA[1]),
                   "--corners", corners, "--size", size, "--cart-x", cart_x, "--out", path]
        if curve:
            command.append("--curve")
        result = run(command)
        if result.returncode != 0:
            raise Failure(f"render-frame failed: {result.stderr}")
        return Image.open(path).convert("RGB")

    def shows(self, expected):
        shown = self.screen.grab(self.drawing_area())
        return ImageChops.difference(shown, expected).getbbox() is None, shown

    def expect_frame(self, state, **frame):
        expected = self.expected(state, **frame)
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            equal, shown = self.shows(expected)
            if equal:
                print(f"ok: the drawing area shows the {state} frame", flush=True)
                return
            if time.monotonic() > deadline:
                self.report_difference(state, expected, shown)
            time.sleep(0.1)

    def report_difference(self, state, expected, shown):
        kept = os.path.join(os.getcwd(), "wine-window-test-failure")
        shutil.rmtree(kept, ignore_errors=True)
        os.makedirs(kept)
        expected.save(os.path.join(kept, f"{state}-expected.png"))
        shown.save(os.path.join(kept, f"{state}-shown.png"))
        difference = ImageChops.difference(shown, expected)
        count = sum(1 for pixel in difference.getdata() if pixel != (0, 0, 0))
        raise Failure(f"{state}: the drawing area differs from render-frame in {count} pixels, within "
                      f"{difference.getbbox()}; pictures in {kept}")


def xdotool_search(caption):
    result = run(["xdotool", "search", "--name", f"^{caption}$"])
    windows = result.stdout.split()
    return windows[0] if windows else None


def check_window(test):
    layout = test.layout
    window = layout["window"]
    check(window["text"] == CAPTION, "the caption is Kantrollen")
    style = window["style"]
    check(style & 0x00C00000 == 0x00C00000 and style & 0x00080000, "a title bar with the window menu and close button")
    check(not style & (0x00040000 | 0x00020000 | 0x00010000), "no sizing border, no minimise or maximise button")
    left, top, right, bottom = window["client"]
    check((right - left, bottom - top) == CLIENT_SIZE, "the client area is 1006x560")
    screen_left, screen_top, screen_right, screen_bottom = layout["monitor"]
    w_left, w_top, w_right, w_bottom = window["bounds"]
    check(abs((w_left - screen_left) - (screen_right - w_right)) <= 1
          and abs((w_top - screen_top) - (screen_bottom - w_bottom)) <= 1, "the window is centred on the screen")
    area = test.drawing_area()
    check((area[0], area[1]) == (left, top) and (area[2] - area[0], area[3] - area[1]) == DRAWING_AREA,
          "the drawing area is the client area's top 1006x497")
    ids = [c["id"] for c in layout["controls"]]
    check(1 not in ids and 2 not in ids, "no control has the id of Enter's or Escape's command")
    edits = test.controls("Edit")
    check([e["text"] for e in edits] == ["25", "4", "20"], "the fields start with 25, 4 and 20")
    check(all(e["limit"] == 0x7FFFFFFE for e in edits), "the fields take text of any length")
    spins = test.controls("msctls_updown32")
    check([s["buddy"] for s in spins] == [e["handle"] for e in edits], "each field has its spin buttons")
    check(not any(s["style"] & 0x0002 for s in spins), "the spin buttons write no number into their fields")
    focus = test.focused()
    check(focus["handle"] == edits[0]["handle"] and focus["selection"] == [0, len(focus["text"])],
          "the size field has the focus at start, its text selected")


def check_resources(test):
    code, output = test.probe.call("resources", test.program_path)
    check(code == 0, "the probe reads the program's resources")
    resources = json.loads(output)
    check(64 in resources["icon_sizes"], "the program's icon holds the 64x64 image")
    check(resources["product_name"] == "Kantrollbahn" and resources["file_version"],
          "the version resource names Kantrollbahn and its version")
    manifest = resources["manifest"]
    check('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in manifest,
          "the manifest asks for Common Controls 6")
    check("PerMonitorV2" in manifest and "true/pm" in manifest, "the manifest declares per-monitor DPI awareness")


# The form's keyboard table: what a key does with the focus in a field, on the check box and
# on a push button. The Windows program has no deliberate difference from it.
KEYBOARD = [  # key, field, check box, button
    ("Tab", "next", "next", "next"),
    ("shift+Tab", "previous", "previous", "previous"),
    ("Left", "none", "previous", "previous"),
    ("Right", "none", "next", "next"),
    ("Up", "step up", "none", "none"),
    ("Down", "step down", "none", "none"),
    ("space", "none", "toggle", "click"),
    ("Return", "none", "none", "click"),
    ("Escape", "none", "none", "none"),
]
# What a key types into a field, in place of the selected text.
TYPED = {"space": " "}


class KeyboardState:
    """What the keys can change: the focus, the fields' texts and selections, the check box and
    the start/stop button's caption. An expected selection of None stands for any: the caret
    keys and the texts set move it as the field does."""

    def __init__(self, layout):
        controls = layout["controls"]
        self.focus = layout["focus"]
        self.fields = [(c["text"], tuple(c["selection"])) for c in controls if c["class"] == "Edit"]
        buttons = [c for c in controls if c["class"] == "Button"]
        self.checked = buttons[0]["checked"]
        self.caption = buttons[1]["text"]

    def __eq__(self, other):
        def same_field(a, b):
            return a[0] == b[0] and (a[1] is None or b[1] is None or a[1] == b[1])
        return (self.focus, self.checked, self.caption) == (other.focus, other.checked, other.caption) \
            and len(self.fields) == len(other.fields) and all(map(same_field, self.fields, other.fields))

    def __repr__(self):
        return repr(vars(self))


def check_keyboard(test):
    edits = test.controls("Edit")
    checkbox, start_stop, reset = test.controls("Button")
    # Tab runs through the fields, the check box and the buttons, from the last to the first;
    # the spin buttons and labels are skipped.
    order = edits + [checkbox, start_stop, reset]
    for expected in order[1:] + order[:1]:
        test.keys("Tab")
        check(wait_for("the focus moves", lambda: test.focused()["handle"] == expected["handle"], 10),
              f"Tab moves the focus to {expected['class']} {expected['text']!r}")

    def state():
        return KeyboardState(test.refresh())

    def settles(expected):
        """Whether the window comes to show the expected state within 10 s."""
        deadline = time.monotonic() + 10
        while state() != expected:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def reached(control, tabs):
        """The focus on control, tabs presses of Tab after a click into the size field, each
        pressed once the one before has moved the focus."""
        test.click(edits[0])
        wait_for("the click focuses the size field", lambda: test.focused()["handle"] == edits[0]["handle"], 10)
        for step in range(1, tabs + 1):
            test.keys("Tab")
            on = neighbour(edits[0], step)
            wait_for(f"the focus reaches {on['text']!r}", lambda: test.focused()["handle"] == on["handle"], 10)
        assert on is control, f"{tabs} Tabs from the size field lead to {on['text']!r}"
        return state()

    def neighbour(control, step):
        return order[(order.index(control) + step) % len(order)]

    def entered(before, control):
        """The state with the focus moved onto control; a field entered has its text selected."""
        after = copy.deepcopy(before)
        after.focus = control["handle"]
        if control in edits:
            number = edits.index(control)
            text = after.fields[number][0]
            after.fields[number] = (text, (0, len(text)))
        return after

    field, field_number = edits[1], 1
    focused_controls = [(field, 1), (checkbox, 3), (start_stop, 4)]
    for key, *actions in KEYBOARD:
        for (control, tabs), action in zip(focused_controls, actions):
            before = reached(control, tabs)
            expected = copy.deepcopy(before)
            fence = []
            if action in ("next", "previous"):
                expected = entered(before, neighbour(control, 1 if action == "next" else -1))
            elif action in ("step up", "step down"):
                number = int(before.fields[field_number][0]) + (1 if action == "step up" else -1)
                expected.fields[field_number] = (str(number), None)
            elif action == "toggle":
                expected.checked = not before.checked
            elif action == "click":
                expected.caption = "Abbruch"
            else:
                # Nothing to wait for: Tab after the key shows that the key was handled.
                fence = ["Tab"]
                if control is field:
                    expected.fields[field_number] = (TYPED.get(key, before.fields[field_number][0]), None)
                expected = entered(expected, neighbour(control, 1))
            test.keys(key, *fence)
            what = f"{key} with the focus on {control['class']} {control['text']!r}: {action}"
            if not settles(expected):
                raise Failure(f"{what}: expected {expected}, the window shows {state()}")
            print(f"ok: {what}", flush=True)
            # Back to the state before: the click or toggle by the same key, a field's text set.
            if action in ("toggle", "click"):
                test.keys(key)
                check(settles(before), f"{key} again undoes the {action}")
            if state().fields != before.fields:
                test.probe.set_text(field, before.fields[field_number][0])

    # Spin buttons never take the focus: a click on one leaves it in its field.
    before = reached(start_stop, 4)
    spin = test.controls("msctls_updown32")[field_number]
    test.click(spin, dy=(spin["client"][3] - spin["client"][1]) // 4)
    check(wait_for("the corner count steps", lambda: test.refresh() and test.focused()["handle"] == field["handle"]
                   and test.controls("Edit")[field_number]["text"] == "5", 10),
          "a click on the corner count's up arrow steps it and leaves the focus in its field")
    test.probe.set_text(field, before.fields[field_number][0])
    # The animation the start/stop button ran and stopped leaves the cart elsewhere.
    test.click(reset)
    test.expect_frame("reset-after-the-keys")


EVENT_OBJECT_DESCRIPTIONCHANGE = 0x800D
OBJID_CLIENT = -4


def check_description_events(test):
    area = test.control("KantrollbahnPaintBox")
    edits = test.controls("Edit")
    code, _ = test.probe.call("watch", str(area["handle"]))
    check(code == 0, "the probe watches the program's accessibility events")
    announced = [EVENT_OBJECT_DESCRIPTIONCHANGE, area["handle"], OBJID_CLIENT, 0]
    cases = [  # field, text, what the drawing area announces
        (2, "21", []),  # the speed is no part of the description
        (1, "5", [announced]),
        (1, "05", []),  # the same corner count
        (1, "4", [announced]),
        (2, "20", []),
    ]
    test.probe.events()
    for field, text, expected in cases:
        test.probe.set_text(edits[field], text)
        # The program has handled the text when the probe's message returns; an event it raised
        # is then on its way to the probe, and one that is due is waited for.
        events = wait_for("the description's change is announced", lambda: test.probe.events() or None, 10) if expected \
            else test.probe.events()
        check(events == expected, f"setting field {field + 1} to {text!r} announces "
                                  f"{'a change of the drawing area' if expected else 'nothing'}: {events}")


def nearest(value):
    """A position's pixel column, halves to even as the drawing rounds."""
    return round(value)


def left_axle_column(image):
    """The column of the left axle dot, whose inside is the only black in a frame, or None."""
    black = image.convert("L").point(lambda v: 255 if v == 0 else 0).getbbox()
    return black[0] + 3 if black else None  # the dot's inside spans the axle column -3..+3


def check_controls(test):
    edits = test.controls("Edit")
    spins = test.controls("msctls_updown32")
    # Entering the corner count field with Tab selects its text, so typing replaces it.
    test.click(edits[0])
    test.keys("Tab", "6")
    test.expect_frame("six-corners", corners="6")
    # The arrow keys in a field step it as its spin buttons do; Enter there presses nothing.
    test.keys("Up", "Return")
    test.expect_frame("seven-corners", corners="7")
    test.keys("Down")
    test.expect_frame("six-corners-again", corners="6")

    test.click(spins[0], dy=(spins[0]["client"][3] - spins[0]["client"][1]) // 4)
    check(wait_for("the size field steps", lambda: test.refresh() and test.controls("Edit")[0]["text"] == "26", 10),
          "a click on the size's up arrow writes 26 into its field")
    test.expect_frame("size-up", corners="6", size="26")

    checkbox = test.control("Button", text="Kurve zeichnen")
    test.click(checkbox, dx=6)
    test.expect_frame("curve", corners="6", size="26", curve=True)


def button_text(test, index):
    return [b["text"] for b in test.refresh()["controls"] if b["class"] == "Button"][index]


def check_animation(test):
    start = test.control("Button", text="Simulation")
    test.click(start)
    started = time.monotonic()
    check(wait_for("the button reads Abbruch", lambda: button_text(test, 1) == "Abbruch", 10),
          "while running, the probe reads the start/stop button's caption as Abbruch")
    time.sleep(1)
    test.click(start)
    elapsed = time.monotonic() - started
    check(wait_for("the button reads Simulation", lambda: button_text(test, 1) == "Simulation", 10),
          "stopped, it reads Simulation again")

    # The screen shows the frame of some tick k; the replay from 80 gives each tick's position.
    _, shown = test.shows(Image.new("RGB", DRAWING_AREA))
    ticks = int(elapsed * 100 * 2) + 200
    result = run([test.render_animation, "--width", str(DRAWING_AREA[0]), "--height", str(DRAWING_AREA[1]),
                  "--corners", "6", "--size", "26", "--speed", "20", "--cart-x", "80", "--ticks", str(ticks),
                  "--curve", "--out", os.path.join(test.work, "replay.gif"), "--positions", "-"])
    if result.returncode != 0:
        raise Failure(f"render-animation failed: {result.stderr}")
    positions = [float(line) for line in result.stdout.split()]
    axle = left_axle_column(shown)
    estimate = elapsed * 100
    candidates = sorted(range(len(positions)), key=lambda k: abs(k - estimate))
    likely = [k for k in candidates if axle is not None and abs(nearest(positions[k]) - axle) <= 1]
    for k in likely + [k for k in candidates if k not in likely]:
        expected = test.expected("run", corners="6", size="26", cart_x=repr(positions[k]), curve=True)
        if ImageChops.difference(shown, expected).getbbox() is None:
            check(k > 0, f"after the run the drawing area shows the frame of tick {k} of the replay "
                         f"(position {positions[k]}, {elapsed:.1f} s)")
            break
    else:
        test.report_difference("run", expected, shown)

    # Enter presses the focused button: the click left the focus on the start/stop button.
    check(test.focused()["handle"] == start["handle"], "the start/stop button has the focus after its click")
    test.keys("Tab", "Return")
    test.expect_frame("reset", corners="6", size="26", curve=True)
    check(button_text(test, 1) == "Simulation", "Enter on the reset button left the animation stopped")


def check_odd_texts(test):
    edits = test.controls("Edit")
    million = "1000000"
    cases = [  # field, text set, size and corner texts the frame reads
        (0, [""], "", "6"),
        (0, ["99"], "99", "6"),
        (1, ["6O"], "99", "6O"),
        (0, ["$3C"], "$3C", "6O"),
        (1, ["--spaces", million], "$3C", " "),
    ]
    for number, (field, text, size, corners) in enumerate(cases, 1):
        test.probe.set_text(edits[field], *text)
        shown_text = " " * int(million) if text[0] == "--spaces" else text[0]
        test.expect_frame(f"odd-text-{number}", corners=corners, size=size, curve=True)
        current = test.refresh()["controls"]
        edit = next(c for c in current if c["handle"] == edits[field]["handle"])
        check(edit["text_length"] == len(shown_text) and shown_text.startswith(edit["text"]),
              f"the field keeps the text it was given ({len(shown_text)} characters)")


def check_close(test):
    test.click(test.controls("Edit")[0])
    test.keys("alt+F4")
    try:
        code = test.program.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("Alt+F4 did not end the program")
    check(code == 0, f"Alt+F4 closes the window and ends the program with exit code 0 (it gave {code})")


# The tests, in order ------------------------------------------------------------------------------

@pytest.fixture(scope="module")
def window(wine_prefix, pytestconfig):
    """The program's window under Wine, and the probe that reads it."""
    with tempfile.TemporaryDirectory(prefix="wine-window-test-") as work:
        window_test = WindowTest(*(pytestconfig.getoption(name) for name in
                                   ("program", "probe", "render_frame", "render_animation")), work)
        try:
            window_test.start()
            yield window_test
        finally:
            window_test.stop()


def test_window(window):
    check_window(window)


def test_resources(window):
    check_resources(window)


def test_start_frame(window):
    window.expect_frame("start")


def test_description_events(window):
    check_description_events(window)


def test_keyboard(window):
    check_keyboard(window)


def test_controls(window):
    check_controls(window)


def test_animation(window):
    check_animation(window)


def test_odd_texts(window):
    check_odd_texts(window)


def test_close(window):
    check_close(window)
