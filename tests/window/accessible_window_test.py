"""Starts the built program on a real display server and works it the way an assistive
technology does: it reads the accessible tree, sets field texts, toggles the check box and
presses the buttons through the accessibility bus, and after every step compares the drawing
area on the screen, pixel for pixel, with render-frame; render-animation replays the ticks.

    pytest -p session_fixtures --display-server x11|wayland [--scale S] --bus accessible_window_test.py
        --app APP --render-frame RENDER-FRAME --render-animation RENDER-ANIMATION --form-table FORM-TABLE

FORM-TABLE is the form's layout as the build writes it (form-table.json): the sizes and start
texts the window is built from. The tests run in order, each on from where the one before left
the window, in the display that the fixture `display` starts (session_fixtures.py).

On wayland the scale is weston's output scale; on x11 it is handed to the program as
QT_SCALE_FACTOR. The drawing area is then drawn in device pixels, its logical size times the
scale, rounded up.
"""

import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
import pytest
import Xlib.display
import Xlib.X
from PIL import Image, ImageChops

from child_process import end_group, start

WAIT_SECONDS = 30
# Long enough at speed 50, on an idle machine, for the cart to leave the drawing area on the right
# and come back from the left; the area is as many device pixels wider as the scale says.
RUN_SECONDS_PER_SCALE = 3.0
TICK_SECONDS = 0.010

# pyatspi itself still calls the deprecated ways into Atspi.
pytestmark = pytest.mark.filterwarnings("ignore:Atspi:DeprecationWarning")


class CheckFailed(Exception):
    pass


class FormTable:
    """The form's layout table, as the window is built from it."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as file:
            table = json.load(file)
        window = table["window"]
        self.client_area = (window["clientWidth"], window["clientHeight"])
        controls = {control["name"]: control for control in table["controls"]}
        paint_box = controls["PaintBox1"]
        self.drawing_area = (paint_box["width"], paint_box["height"])
        # Each field by its label's text, with the text it starts with.
        self.start_texts = [(label["text"], controls[label["buddy"]]["text"])
                            for label in table["controls"] if label["kind"] == "label"]


STARTED = time.monotonic()


def ok(message):
    # The seconds since the start show where a slow run spent its time.
    print(f"ok {time.monotonic() - STARTED:6.2f} s: {message}", flush=True)


def expect_equal(what, expected, actual):
    if actual != expected:
        raise CheckFailed(f"{what}: expected {expected!r}, got {actual!r}")
    ok(f"{what} is {expected!r}")


def wait_for(what, probe, seconds=WAIT_SECONDS):
    """Polls probe until it returns something true; returns that, or fails after the bound."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise CheckFailed(f"{what}: not within {seconds} s")
        time.sleep(0.05)


# The accessible tree ---------------------------------------------------------------------------

def fresh(accessible):
    accessible.clear_cache()
    return accessible


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


class Tree:
    """The program's objects, found by role and name; names are the program's German texts."""

    def __init__(self, app_pid):
        self.application = wait_for("the program in the accessible tree", lambda: self._find_application(app_pid))
        self.window = wait_for("the window in the accessible tree", lambda: self._find_window())
        wait_for("the buttons in the accessible tree", lambda: self.find_optional("push button", "Zurücksetzen"))

    @staticmethod
    def _find_application(app_pid):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == app_pid:
                return application
        return None

    def _find_window(self):
        return next((child for child in fresh(self.application) if child is not None and child.name), None)

    def find_optional(self, role, name, parent=None):
        for accessible in descendants(parent or self.window):
            if accessible.getRoleName() == role and accessible.name == name:
                return accessible
        return None

    def find(self, role, name, parent=None):
        accessible = self.find_optional(role, name, parent)
        if accessible is None:
            raise CheckFailed(f"no {role} named {name!r} in the accessible tree")
        return accessible

    def drawing_area(self):
        return self.find("image", "Zeichenfläche")

    def field(self, name):
        return self.find("text", name)

    def spin_button(self, field_name, direction):
        return self.find("push button", direction, self.find("filler", f"{field_name} ändern"))


def text_of(accessible):
    text = fresh(accessible).queryText()
    return text.getText(0, text.characterCount)


def is_checked(accessible):
    return fresh(accessible).getState().contains(pyatspi.STATE_CHECKED)


def extents(accessible):
    # Screen coordinates: Qt 6.4 on xcb adds the window's position to the width and height of
    # extents it gives relative to the window. On Wayland both are relative to the window.
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def do_action(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise CheckFailed(f"{accessible.name!r} offers no action {name!r}, only {names}")
    action.doAction(names.index(name))


def expect_name(accessible, expected):
    wait_for(f"the caption {expected!r}", lambda: fresh(accessible).name == expected)
    ok(f"the button reads {expected!r}")


# Screen pictures ------------------------------------------------------------------------------

def screenshot_xcb(_work, box=None):
    """The X screen's pixels within box (left, top, right, bottom), or all of them."""
    display = Xlib.display.Display()
    try:
        root = display.screen().root
        if box is None:
            geometry = root.get_geometry()
            box = (0, 0, geometry.width, geometry.height)
        left, top, right, bottom = box
        image = root.get_image(left, top, right - left, bottom - top, Xlib.X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (right - left, bottom - top), image.data, "raw", "BGRX")
    finally:
        display.close()


def screenshot_wayland(work, box=None):
    """The weston output's pixels within box (left, top, right, bottom), or all of them."""
    folder = tempfile.mkdtemp(dir=work)
    try:
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, capture_output=True, timeout=WAIT_SECONDS)
        (name,) = os.listdir(folder)
        with Image.open(os.path.join(folder, name)) as shot:
            return (shot.crop(box) if box else shot).convert("RGB")
    finally:
        shutil.rmtree(folder)


class Frames:
    """render-frame's pictures and render-animation's replays at the drawing area's device size."""

    def __init__(self, render_frame, render_animation, size, work):
        self.render_frame = render_frame
        self.render_animation = render_animation
        self.size = size
        self.work = work

    def _run(self, tool, corners, size, cart_x, curve, *options):
        command = [tool, "--width", str(self.size[0]), "--height", str(self.size[1]),
                   "--corners", str(corners), "--size", str(size), "--cart-x", repr(cart_x), *options]
        if curve:
            command.append("--curve")
        return subprocess.run(command, check=True, capture_output=True, text=True, timeout=WAIT_SECONDS).stdout

    def picture(self, corners, size, cart_x, curve):
        path = os.path.join(self.work, "expected.png")
        self._run(self.render_frame, corners, size, cart_x, curve, "--out", path)
        with Image.open(path) as picture:
            return picture.convert("RGB")

    def road_top(self, corners, size):
        """The highest row of the road: above it only the cart and the corner path are drawn."""
        frame = json.loads(self._run(self.render_frame, corners, size, 80.0, False, "--json", "-"))
        return min(y for _, y in frame["road"])

    def replayed_positions(self, scene, ticks):
        """The cart positions drawn after 0..ticks ticks from 80, wrap-around included, as the
        window's timer would draw them with the scene's fields."""
        output = self._run(self.render_animation, scene.corners, scene.size, 80.0, scene.curve,
                           "--speed", str(scene.speed_value), "--ticks", str(ticks),
                           "--out", os.path.join(self.work, "replay.gif"), "--positions", "-")
        return [float(line) for line in output.split()]


def find_picture(screen, picture):
    """The top-left corner at which picture appears in screen, searched one distinctive row at a time."""
    width, height = picture.size
    rows = [picture.crop((0, y, width, y + 1)) for y in range(height)]
    # The row with the most colours matches the fewest places by chance.
    probe_row = max(range(height), key=lambda y: len(rows[y].getcolors(width)))
    needle = rows[probe_row].tobytes()
    screen_bytes = screen.tobytes()
    stride = screen.width * 3
    for top in range(0, screen.height - height + 1):
        line = screen_bytes[(top + probe_row) * stride:(top + probe_row + 1) * stride]
        found = line.find(needle)
        while found >= 0:
            if found % 3 == 0:
                left = found // 3
                if screen.crop((left, top, left + width, top + height)).tobytes() == picture.tobytes():
                    return left, top
            found = line.find(needle, found + 1)
    return None


class Screen:
    def __init__(self, platform, work):
        self.shoot = screenshot_wayland if platform == "wayland" else screenshot_xcb
        self.work = work
        self.origin = None

    def drawing_area(self, size):
        left, top = self.origin
        return self.shoot(self.work, (left, top, left + size[0], top + size[1]))

    def settled_drawing_area(self, size):
        """The drawing area once two pictures in a row agree: the last tick's frame has arrived."""
        pictures = [self.drawing_area(size)]

        def settled():
            pictures.append(self.drawing_area(size))
            return pictures[-1].tobytes() == pictures[-2].tobytes()

        wait_for("a still picture after the animation stopped", settled)
        return pictures[-1]

    def locate(self, picture):
        """Finds the drawing area by the picture it must show; weston places the window itself."""
        shot = None

        def found():
            nonlocal shot
            shot = self.shoot(self.work)
            return find_picture(shot, picture)

        try:
            self.origin = wait_for("the start frame on the screen", found)
        except CheckFailed:
            keep_pictures("start", picture, shot)
            raise
        ok(f"drawing area found on the screen at {self.origin}")

    def shows(self, state, picture):
        shown = None

        def equal():
            nonlocal shown
            shown = self.drawing_area(picture.size)
            return shown.tobytes() == picture.tobytes()

        try:
            wait_for(f"drawing area showing the {state} frame", equal)
        except CheckFailed:
            keep_pictures(state, picture, shown)
            raise
        ok(f"drawing area shows the {state} frame")


def keep_pictures(state, expected, shown):
    kept = os.path.join(os.getcwd(), "window-test-failure")
    os.makedirs(kept, exist_ok=True)
    expected.save(os.path.join(kept, f"{state}-expected.png"))
    if shown is not None:
        shown.save(os.path.join(kept, f"{state}-shown.png"))
        if shown.size == expected.size:
            difference = ImageChops.difference(expected, shown)
            print(f"{state}: differs within {difference.getbbox()}; pictures in {kept}", file=sys.stderr)


# The checks -------------------------------------------------------------------------------------

class Scene:
    """What the controls ask the drawing area to show."""

    def __init__(self):
        self.corners, self.size, self.cart_x, self.curve, self.speed_value = 4, 25, 80.0, False, 20

    def description(self):
        curve = ", Kurve gezeichnet" if self.curve else ""
        return f"Wagen mit {self.corners}-eckigen Rädern, Größe {self.size}{curve}"


def check_tree(tree, scene, table):
    expect_equal("window", ("frame", "Kantrollen"), (tree.window.getRoleName(), tree.window.name))
    for name, text in table.start_texts:
        expect_equal(f"text of the field {name}", text, text_of(tree.field(name)))
        for direction in ("Erhöhen", "Verringern"):
            tree.spin_button(name, direction)
    ok("each field has its spin buttons")
    expect_equal("'Kurve zeichnen' checked", False, is_checked(tree.find("check box", "Kurve zeichnen")))
    tree.find("push button", "Simulation")
    tree.find("push button", "Zurücksetzen")
    expect_equal("description of the drawing area", scene.description(), fresh(tree.drawing_area()).description)


def check_layout(tree, table):
    panel = tree.find("label", "Größe").parent
    panel_left, panel_top, panel_width, panel_height = extents(panel)
    window_extents = extents(tree.window)
    expect_equal("client area", table.client_area, window_extents[2:])
    for control in panel:
        left, top, width, height = extents(control)
        if not (panel_left <= left and left + width <= panel_left + panel_width
                and panel_top <= top and top + height <= panel_top + panel_height):
            raise CheckFailed(f"{control.getRoleName()} {control.name!r} at {(left, top, width, height)} "
                              f"leaves the panel at {(panel_left, panel_top, panel_width, panel_height)}")
    ok("every control lies inside the panel")
    for name in ("Größe", "Eckenzahl", "Geschwindigkeit"):
        label_left, _, label_width, _ = extents(tree.find("label", name))
        field_left = extents(tree.field(name))[0]
        if label_left + label_width > field_left:
            raise CheckFailed(f"label {name!r} ends at {label_left + label_width}, right of its field at {field_left}")
    ok("each label ends left of its field")


def check_wayland_window(log_path, table):
    """From the protocol log: the title, and the window Qt sets up after weston's first configure."""
    log = open(log_path, errors="replace").read()
    expect_equal("title sent to weston", ['"Kantrollen"'], re.findall(r"xdg_toplevel@\d+\.set_title\((.*)\)", log))
    first_configure = re.search(r"xdg_toplevel@\d+\.configure\(", log)
    if not first_configure:
        raise CheckFailed("weston sent no configure")
    geometry = re.search(r"set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", log[first_configure.end():])
    if not geometry:
        raise CheckFailed("no window geometry after the first configure")
    width, height = int(geometry[1]), int(geometry[2])
    # Weston draws no decorations for its clients: Qt draws the title bar with its close button
    # around the client area, so the window is larger than the client area on every side it decorates.
    if not (width > table.client_area[0] and height > table.client_area[1]):
        raise CheckFailed(f"window geometry {width}x{height} leaves no room for a title bar around the client area")
    ok(f"window {width}x{height} holds the client area and Qt's title bar with its close button")


def rightmost_mark(picture, band_bottom):
    """The rightmost non-white column above the road: the front of the cart, or the end of the
    corner path while the cart is out of sight."""
    box = ImageChops.invert(picture.crop((0, 0, picture.width, band_bottom))).getbbox()
    return box[2] if box else -1


def find_tick(frames, scene, shown, most_ticks):
    """The tick count whose replayed frame equals what the screen shows, or None. The front of
    the cart keeps its distance to the cart position, so the candidates whose front lies nearest
    the one on the screen are compared first; none is left out."""
    positions = frames.replayed_positions(scene, most_ticks)
    band_bottom = frames.road_top(scene.corners, scene.size)
    # Positions are in device pixels: the program draws at the device size.
    front_from_position = rightmost_mark(frames.picture(scene.corners, scene.size, 80.0, scene.curve),
                                         band_bottom) - 80.0
    front_on_screen = rightmost_mark(shown, band_bottom)

    def distance(k):
        estimate = min(max(positions[k] + front_from_position, -1), frames.size[0])
        return abs(estimate - front_on_screen)

    for k in sorted(range(len(positions)), key=distance):
        if frames.picture(scene.corners, scene.size, positions[k], scene.curve).tobytes() == shown.tobytes():
            return k, any(positions[j] < positions[j - 1] for j in range(1, k + 1))
    return None, False


def run_steps(tree, screen, frames, scene, scale):
    def expect_frame(state):
        screen.shows(state, frames.picture(scene.corners, scene.size, scene.cart_x, scene.curve))
        expect_equal(f"description after {state}", scene.description(), fresh(tree.drawing_area()).description)

    tree.field("Eckenzahl").queryEditableText().setTextContents("6")
    scene.corners = 6
    expect_frame("six corners")

    do_action(tree.spin_button("Größe", "Erhöhen"), "Press")
    wait_for("the size field reading 26", lambda: text_of(tree.field("Größe")) == "26")
    scene.size = 26
    expect_frame("size stepped up")

    check_box = tree.find("check box", "Kurve zeichnen")
    do_action(check_box, "Toggle")
    expect_equal("'Kurve zeichnen' checked", True, is_checked(check_box))
    scene.curve = True
    expect_frame("corner path")

    tree.field("Geschwindigkeit").queryEditableText().setTextContents("50")
    scene.speed_value = 50
    expect_frame("speed 50")

    start_stop = tree.find("push button", "Simulation")
    started = time.monotonic()
    do_action(start_stop, "Press")
    expect_name(start_stop, "Abbruch")
    time.sleep(RUN_SECONDS_PER_SCALE * scale)
    do_action(start_stop, "Press")
    expect_name(start_stop, "Simulation")
    # Ticks are never made up, so at most one per interval since the press, and a few to spare.
    most_ticks = math.ceil((time.monotonic() - started) / TICK_SECONDS) + 5
    shown = screen.settled_drawing_area(frames.size)
    tick, wrapped = find_tick(frames, scene, shown, most_ticks)
    if tick is None:
        keep_pictures("stopped", frames.picture(scene.corners, scene.size, 80.0, scene.curve), shown)
        raise CheckFailed(f"the stopped frame equals no replay of 0 to {most_ticks} ticks from 80")
    ok(f"the stopped frame is the replay of {tick} ticks from 80 ({'after' if wrapped else 'before'} the wrap-around)")

    do_action(tree.find("push button", "Zurücksetzen"), "Press")
    scene.cart_x = 80.0
    expect_frame("reset")


# The tests, in order ------------------------------------------------------------------------------

@pytest.fixture(scope="module")
def platform(pytestconfig):
    return "xcb" if pytestconfig.getoption("display_server") == "x11" else "wayland"


@pytest.fixture(scope="module")
def scale(pytestconfig):
    return pytestconfig.getoption("scale")


@pytest.fixture(scope="module")
def work():
    with tempfile.TemporaryDirectory(prefix="window-checks-") as folder:
        yield folder


@pytest.fixture(scope="module")
def table(pytestconfig):
    return FormTable(pytestconfig.getoption("form_table"))


@pytest.fixture(scope="module")
def program_log(work):
    return os.path.join(work, "program.log")


@pytest.fixture(scope="module")
def program(display, pytestconfig, platform, scale, program_log):
    """The program, started in the display with accessibility on; it must not end by itself."""
    environment = {name: value for name, value in display.items()
                   if not name.startswith("QT_") or name == "QT_PLUGIN_PATH"}
    environment.update(QT_QPA_PLATFORM=platform, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    if platform == "wayland":
        environment["WAYLAND_DEBUG"] = "1"
    elif scale != 1:
        environment["QT_SCALE_FACTOR"] = repr(scale)
    with open(program_log, "w") as log:
        app = start([pytestconfig.getoption("app")], environment, stderr=log)
    yield app
    ended_by_itself = app.poll() is not None
    end_group(app, WAIT_SECONDS)
    if ended_by_itself or app.returncode not in (0, -signal.SIGTERM):
        pytest.fail(f"the program ended with {app.returncode}: {open(program_log, errors='replace').read()[-2000:]}")


@pytest.fixture(scope="module")
def tree(program):
    return Tree(program.pid)


@pytest.fixture(scope="module")
def scene():
    return Scene()


@pytest.fixture(scope="module")
def frames(pytestconfig, table, scale, work):
    device_size = tuple(math.ceil(side * scale) for side in table.drawing_area)
    return Frames(pytestconfig.getoption("render_frame"), pytestconfig.getoption("render_animation"), device_size,
                  work)


@pytest.fixture(scope="module")
def screen(platform, work):
    return Screen(platform, work)


def test_tree(tree, scene, table):
    check_tree(tree, scene, table)


def test_layout(tree, table):
    check_layout(tree, table)


def test_wayland_window(platform, program, program_log, table):
    if platform != "wayland":
        pytest.skip("the protocol log is weston's")
    check_wayland_window(program_log, table)


def test_start_frame_on_screen(program, screen, frames, scene):
    screen.locate(frames.picture(scene.corners, scene.size, scene.cart_x, scene.curve))


def test_steps(tree, screen, frames, scene, scale):
    run_steps(tree, screen, frames, scene, scale)
