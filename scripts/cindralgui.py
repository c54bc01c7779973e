#!/usr/bin/env python3
"""Drives the real Cindral editor for GUI tests, as a user would: synthetic X input from xdotool,
aimed by the report the editor writes (CINDRAL_TEST_REPORT), and screenshots of the screen.

Standard library only. The editor runs on a virtual X server: a test script calls
`run_in_xvfb()` first, which runs the script again under xvfb-run; every wait polls the report
file with a timeout, never a fixed sleep.

    import cindralgui
    cindralgui.run_in_xvfb()
    with cindralgui.Editor(cindral, tool, args=[map_path]) as ed:
        top = ed.view("XY")
        before = ed.shot_view(top, "before.png")
        ed.menu("&View", "&Draw entity classnames")
        ed.wait(lambda r: ..., what="...")

The report (src/app/testReport.h) is one JSON object; the fields used most:
  ready, activeWindow, activeChild, activeMap, focus, frame {x,y,width,height}
  documents [{name, file, modified}]
  views [{title, map, file, axes, x, y, width, height, originU, originV, scaleU, scaleV,
          gridU, gridV, mapMode, status, caption, active, order}]  (rectangle: the drawing surface;
                                                    order: most recently activated first)
  children [{title, kind, map, x, y, width, height, text, controls [...]}]  (every MDI child; a
          tool window's controls as a dialog's)
  menuBar, toolbar [{text, id, x, y, width, height, enabled, checkable, checked, submenu}]
  tray [{text, id, kind, x, y, width, height, enabled}]        (401 sides, 404 tools, ...)
  menus [{title, x, y, width, height, items [same as menuBar]}]   (open popup menus)
  windows [{title, kind, text, x, y, width, height, modal, controls [...]}]  (dialogs, boxes)
          a list control (a list, a tree, the layer rows) has items [{text, x, y, width,
          height, selected}], tree rows also depth and expanded
  tool (the current tool's caption), toolLog [caption...]
  textureLists [{owner, map, archive, kind, cellSize, scroll, columns, x, y, width, height,
                 current, shown [name...], cells [{name, x, y, width, height}], tabs [...]}]
                 (owner: "Texture Browser" for a browser, "tray" for the tray's list)
  currentTexture {name, x, y, width, height, red, green, blue}  (the frame's corner picture)
  windowLog [title...], statusLog [{view, text}], messages [{caption, text, buttons, answer}]
All rectangles are in screen coordinates.

Command line, for a quick look: cindralgui.py shot CINDRAL CINDRAL_TOOL MAP OUT.png [VIEW_AXES]
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN = "1600x1000x24"
DEFAULT_TIMEOUT = float(os.environ.get("CINDRAL_GUI_TIMEOUT", "60"))
# The settings every test starts with unless it asks otherwise.
DEFAULT_SETTINGS = {"Show Tips": "0", "Use Direct3D": "0"}


class GuiError(Exception):
    pass


def run_in_xvfb(screen=SCREEN):
    """Runs this script again under xvfb-run unless it already runs there."""
    if os.environ.get("CINDRAL_GUI_XVFB") == "1":
        return
    xvfb = shutil.which("xvfb-run")
    if not xvfb:
        raise GuiError("xvfb-run is not installed (scripts/setup.sh installs it)")
    env = dict(os.environ, CINDRAL_GUI_XVFB="1")
    command = [xvfb, "-a", "-s", "-screen 0 " + screen, sys.executable] + sys.argv
    sys.exit(subprocess.call(command, env=env))


def plain(text):
    """A menu text as a user reads it: without '&' marks and without the key after a tab."""
    return text.split("\t")[0].replace("&&", "\0").replace("&", "").replace("\0", "&")


def centre(rect):
    return rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2


def _matches(control, key):
    """A control is named by its command or control id, its exact text, or its plain text."""
    if isinstance(key, int):
        return control.get("id") == key
    return control.get("text") == key or plain(control.get("text", "")) == plain(key)


class Editor:
    """One run of the editor with its own settings folder and report file."""

    def __init__(self, cindral, tool, args=(), settings=None, workdir=None, env=None,
                 timeout=DEFAULT_TIMEOUT):
        self.cindral = os.path.abspath(cindral)
        self.tool = os.path.abspath(tool)
        self.args = list(args)
        self.settings = dict(DEFAULT_SETTINGS)
        self.settings.update(settings or {})
        self.timeout = timeout
        self.extra_env = dict(env or {})
        self.own_dir = workdir is None
        self.dir = workdir or tempfile.mkdtemp(prefix="cindral-gui-")
        self.report_path = os.path.join(self.dir, "report.json")
        self.process = None
        self.window_id = None
        self.last = {}
        self.output = None

    # ---- life --------------------------------------------------------------------------------

    def __enter__(self):
        return self.start()

    def __exit__(self, kind, value, trace):
        self.stop()
        if self.own_dir and kind is None:
            shutil.rmtree(self.dir, ignore_errors=True)
        elif kind is not None:
            sys.stderr.write("the run's files (report, settings, editor.log) are in %s\n"
                             % self.dir)
        return False

    def environment(self):
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = os.path.join(self.dir, "config")
        env["XDG_DATA_HOME"] = os.path.join(self.dir, "data")
        env.update(self.extra_env)
        return env

    def write_settings(self):
        """The test settings, written with cindral-tool into the run's own settings folder."""
        command = [self.tool, "settings"]
        for name, value in self.settings.items():
            command += ["--set", "%s=%s" % (name, value)]
        subprocess.run(command, env=self.environment(), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def start(self):
        if not os.environ.get("DISPLAY"):
            raise GuiError("no X display: call cindralgui.run_in_xvfb() first")
        os.makedirs(os.path.join(self.dir, "config"), exist_ok=True)
        os.makedirs(os.path.join(self.dir, "data"), exist_ok=True)
        self.write_settings()
        env = self.environment()
        env["CINDRAL_TEST_REPORT"] = self.report_path
        self.output = open(os.path.join(self.dir, "editor.log"), "w")
        self.process = subprocess.Popen([self.cindral] + self.args, env=env, stdout=self.output,
                                        stderr=subprocess.STDOUT, cwd=self.dir)
        # A message box during start-up (a texture archive the map names is missing) holds the
        # start-up until the test answers it and calls wait_ready().
        report = self.wait(lambda r: r if r.get("ready") or any(
            w["modal"] for w in r.get("windows", [])) else None, what="the editor to start")
        if report.get("ready"):
            self.focus_frame()
        return self

    def wait_ready(self, answer=None):
        """Waits for the end of start-up and gives the frame the keyboard. With `answer` (a
        button text such as "OK"), every message box start-up shows is answered with it."""
        while answer is not None:
            report = self.wait(lambda r: r if r.get("ready") or any(
                w["kind"] == "QMessageBox" for w in r.get("windows", [])) else None,
                what="the editor to start")
            if report.get("ready"):
                break
            self.answer(answer)
        self.wait(lambda r: r.get("ready"), what="the editor to start")
        self.focus_frame()

    def focus_frame(self):
        """Gives the keyboard to the main window (there is no window manager to do it)."""
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", "^Cindral$"],
                               capture_output=True, text=True, timeout=self.timeout)
        ids = found.stdout.split()
        if not ids:
            raise GuiError("the main window is not on the screen")
        self.window_id = ids[0]
        self._xdotool("windowfocus", "--sync", self.window_id)
        self.wait(lambda r: r.get("activeWindow") == "Cindral", what="the main window to be active")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def quit(self, timeout=None):
        """File/Exit; answers nothing: a modified map's question must be answered by the test
        before the editor ends. Returns the exit status."""
        self.open_menu("&File")
        self.choose("E&xit", wait=False)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=None):
        try:
            return self.process.wait(timeout or self.timeout)
        except subprocess.TimeoutExpired:
            raise GuiError("the editor did not end")

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.output:
            self.output.close()
            self.output = None

    def log(self):
        """What the editor printed."""
        with open(os.path.join(self.dir, "editor.log")) as f:
            return f.read()

    # ---- the report --------------------------------------------------------------------------

    def report(self):
        """The report as it stands now (the last complete one)."""
        try:
            with open(self.report_path) as f:
                self.last = json.load(f)
        except (OSError, ValueError):
            pass  # not written yet
        return self.last

    def wait(self, condition, timeout=None, what="a condition"):
        """Polls the report until condition(report) is true; returns what the condition gave."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            if self.process is not None and self.process.poll() is not None:
                raise GuiError("the editor ended (status %s) while waiting for %s\n%s"
                               % (self.process.returncode, what, self.log()))
            value = condition(self.report())
            if value:
                return value
            if time.monotonic() > deadline:
                raise GuiError("timed out waiting for %s; last report:\n%s"
                               % (what, json.dumps(self.last, indent=1)[:4000]))
            time.sleep(0.02)

    def view(self, axes=None, title=None):
        """A 2D view by its axes ("XY" top, "YZ" side, "XZ" front) or the start of its title;
        waits until it is there."""
        def find(report):
            for v in report.get("views", []):
                if (axes is None or v["axes"] == axes) and (
                        title is None or v["title"].startswith(title)):
                    return v
            return None
        return self.wait(find, what="the view %s" % (axes or title))

    def window(self, title=None, kind=None, text=None):
        """A visible window other than the frame (dialog, message box), waited for."""
        def find(report):
            for w in report.get("windows", []):
                if ((title is None or w["title"] == title) and (kind is None or w["kind"] == kind)
                        and (text is None or w["text"] == text)):
                    return w
            return None
        return self.wait(find, what="a window titled %r" % title)

    def control(self, window_title, key, kind=None, condition=None):
        """A control of a visible window, by its id or text (and Qt class), waited for until it
        is there and `condition(control)` holds."""
        def find(report):
            for w in report.get("windows", []):
                if w["title"] != window_title:
                    continue
                for c in w["controls"]:
                    if _matches(c, key) and (kind is None or c.get("kind") == kind) and (
                            condition is None or condition(c)):
                        return c
            return None
        return self.wait(find, what="the control %r of %r" % (key, window_title))

    def set_text(self, control, text):
        """Replaces the text of an edit as a user does: click, select all, type."""
        self.click_control(control)
        self.press("ctrl+a")
        if text:
            self.type(text)
        else:
            self.press("BackSpace")

    def tab(self, window_title, text):
        """Clicks a tab of a window's tab bar and waits until it is the current one."""
        self.click_control(self.control(window_title, text, kind="QTabBar"))
        return self.control(window_title, text, kind="QTabBar", condition=lambda c: c["checked"])

    def saved_settings(self):
        """The settings the editor saved, as cindral-tool prints them: {name: value text}."""
        out = subprocess.run([self.tool, "settings"], env=self.environment(), check=True,
                             capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            if line.startswith('"') and '"=' in line:
                name, value = line[1:].split('"=', 1)
                values[name] = value
        return values

    def settings_file(self):
        return os.path.join(self.dir, "config", "cindral", "registry.reg")

    def close_window(self, title):
        """Asks a top-level window of the editor to close, as a window manager's close button
        does (WM_DELETE_WINDOW): the window may ask a question or refuse."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", "."],
                               capture_output=True, text=True, timeout=self.timeout)
        # xdotool's own name match also gives other windows of the program: the names are
        # compared here.
        for window in found.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                                  text=True, timeout=self.timeout).stdout.rstrip("\n")
            if name == title:
                _send_delete_window(int(window))
                return
        raise GuiError("no window %r on the screen" % title)

    def window_gone(self, title):
        self.wait(lambda r: all(w["title"] != title for w in r.get("windows", [])),
                  what="the window %r to close" % title)

    # ---- input -------------------------------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), check=True, timeout=self.timeout)

    def move(self, x, y):
        # "--sync" waits for the pointer to move, which it never does when it is there already.
        where = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True,
                               timeout=self.timeout).stdout.split()
        if where[:2] == ["x:%d" % x, "y:%d" % y]:
            return
        self._xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, x, y, button=1, count=1, modifiers=()):
        """A click; `modifiers` in xdotool's names ("shift", "ctrl") are held around it."""
        self.move(x, y)
        for m in modifiers:
            self._xdotool("keydown", m)
        self._xdotool("click", "--repeat", str(count), str(button))
        for m in reversed(modifiers):
            self._xdotool("keyup", m)

    def drag(self, start, end, button=1, modifiers=()):
        self.move(*start)
        for m in modifiers:
            self._xdotool("keydown", m)
        self._xdotool("mousedown", str(button))
        self.move(*end)
        self._xdotool("mouseup", str(button))
        for m in reversed(modifiers):
            self._xdotool("keyup", m)

    def press(self, *keys):
        """Keys in xdotool's names: "ctrl+o", "Return", "alt+f", "g"."""
        self._xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        self._xdotool("type", "--delay", "20", text)

    def click_control(self, control, button=1):
        self.click(*centre(control), button=button)

    # ---- menus -------------------------------------------------------------------------------

    def open_menu(self, text):
        """Clicks a menu of the menu bar and waits for its popup; returns the popup."""
        bar = self.wait(lambda r: r.get("menuBar"), what="the menu bar")
        item = next((c for c in bar if _matches(c, text)), None)
        if item is None:
            raise GuiError("no menu %r in the menu bar: %s" % (text, [c["text"] for c in bar]))
        self.click_control(item)
        return self.wait(lambda r: next((m for m in r.get("menus", [])
                                         if plain(m["title"]) == plain(text)), None),
                         what="the %s menu to open" % text)

    def choose(self, key, wait=True):
        """Clicks the item `key` (text or command id) of an open menu. A submenu is opened and
        returned; for a command, waits until every menu has closed (unless `wait` is false)."""
        def find(report):
            for m in report.get("menus", []):
                for c in m["items"]:
                    if _matches(c, key):
                        return c
            return None
        item = self.wait(find, what="the menu item %r" % (key,))
        if not item["enabled"]:
            raise GuiError("the menu item %r is greyed" % (key,))
        self.click_control(item)
        if item["submenu"]:
            return self.wait(lambda r: next((m for m in r.get("menus", [])
                                             if plain(m["title"]) == plain(item["text"])), None),
                             what="the submenu %r" % (key,))
        if wait:
            self.wait(lambda r: not r.get("menus"), what="the menus to close")
        return None

    def menu(self, *path):
        """menu("&View", "&Draw entity classnames"): a menu of the bar, then submenus, then the
        command, each clicked as a user would."""
        self.open_menu(path[0])
        for key in path[1:]:
            self.choose(key)

    def toolbar_button(self, key):
        return self.wait(lambda r: next((c for c in r.get("toolbar", []) if _matches(c, key)),
                                        None), what="the toolbar button %r" % (key,))

    # ---- message boxes -----------------------------------------------------------------------

    def answer(self, button, caption=None, text=None):
        """Waits for a message box (by caption and text when given), clicks its button (by its
        text: "&Yes", "Yes", "OK", ...) and waits until the editor has its answer. Returns the
        message as the report logged it."""
        def box(report):
            for w in report.get("windows", []):
                if w["kind"] != "QMessageBox" and not any(
                        m["answer"] == "" and m["caption"] == w["title"]
                        for m in report.get("messages", [])):
                    continue
                if (caption is None or w["title"] == caption) and (text is None
                                                                   or w["text"] == text):
                    return w
            return None
        found = self.wait(box, what="a message box %r" % (caption,))
        control = next((c for c in found["controls"] if _matches(c, button)), None)
        if control is None:
            raise GuiError("the box %r has no button %r: %s"
                           % (found["title"], button, [c["text"] for c in found["controls"]]))
        asked = len(self.report().get("messages", []))
        self.click_control(control)

        def answered(report):
            messages = report.get("messages", [])
            for m in reversed(messages[:asked]):
                if m["caption"] == found["title"] and m["answer"]:
                    return m
            return None
        return self.wait(answered, what="the answer to %r" % found["title"])

    # ---- pictures ----------------------------------------------------------------------------

    def view_point(self, view, u, v):
        """The screen point of map point (u, v) in a view (u, v along the view's axes)."""
        x = round((u - view["originU"]) / view["scaleU"])
        y = round((v - view["originV"]) / view["scaleV"])
        return view["x"] + x, view["y"] + y

    def screenshot(self, path, rect=None):
        """The screen, or a rectangle of it ({x, y, width, height}), as an image file."""
        command = ["import", "-window", "root"]
        if rect is not None:
            command += ["-crop", "%dx%d+%d+%d" % (rect["width"], rect["height"], rect["x"],
                                                  rect["y"]), "+repage"]
        subprocess.run(command + [path], check=True, timeout=self.timeout)
        return path

    def shot_view(self, view, path):
        """A screenshot of a view's drawing surface."""
        return self.screenshot(path, view)


# ---- the window manager's close request ------------------------------------------------------

def _send_delete_window(window):
    """Sends WM_DELETE_WINDOW to an X window through libX11 (there is no window manager to do
    it, and xdotool can only destroy or kill)."""
    import ctypes
    import ctypes.util

    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class clientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class event(ctypes.Union):
        _fields_ = [("xclient", clientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    if not display:
        raise GuiError("cannot open the X display")
    try:
        e = event()
        e.xclient.type = 33  # ClientMessage
        e.xclient.window = window
        e.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        e.xclient.format = 32
        e.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        e.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(e))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


# ---- images ----------------------------------------------------------------------------------

class Image:
    """An RGB image read through ImageMagick as a binary PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              capture_output=True).stdout
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at) + 1
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise GuiError("%s: not an 8-bit RGB image" % path)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:at + 1 + self.width * self.height * 3]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def changed_pixels(before, after):
    """The (x, y) of every pixel that differs between two images of the same size."""
    if (before.width, before.height) != (after.width, after.height):
        raise GuiError("the images differ in size")
    out = []
    a, b, w = before.pixels, after.pixels, before.width
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            out.append(((i // 3) % w, (i // 3) // w))
    return out


def bounding_box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


# ---- 2D views' arithmetic --------------------------------------------------------------------

AXES = "XYZ"


def round_away(x):
    return int(x - 0.5) if x < 0 else int(x + 0.5)


def trunc16(x):
    return max(-32768, min(32767, int(x)))


def cdiv(a, b):
    """Integer division toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


class View:
    """A 2D view's arithmetic from its entry of the report, as the editor does it: map
    coordinates along the view's axes (u, v, and the depth axis it does not show) and screen
    points."""

    def __init__(self, report_view):
        self.r = report_view
        self.u = AXES.index(report_view["axes"][0])
        self.v = AXES.index(report_view["axes"][1])
        self.depth = 3 - self.u - self.v
        self.grid = report_view["gridU"]

    def map_u(self, px):
        return round_away(self.r["originU"] + px * self.r["scaleU"])

    def map_v(self, py):
        return round_away(self.r["originV"] + py * self.r["scaleV"])

    def screen_u(self, u):
        return round_away((trunc16(u) - self.r["originU"]) / self.r["scaleU"])

    def screen_v(self, v):
        return round_away((trunc16(v) - self.r["originV"]) / self.r["scaleV"])

    def centre_u(self):
        return cdiv(self.map_u(0) + self.map_u(self.r["width"]), 2)

    def centre_v(self):
        return cdiv(self.map_v(0) + self.map_v(self.r["height"]), 2)

    def pixel(self, u, v):
        """The screen point of map point (u, v) on the view's axes."""
        return self.r["x"] + self.screen_u(u), self.r["y"] + self.screen_v(v)

    def inside(self, fx, fy):
        """A screen point at fractions of the view's width and height."""
        return (self.r["x"] + int(self.r["width"] * fx), self.r["y"] + int(self.r["height"] * fy))

    def at(self, point):
        """The map point (u, v) under a screen point."""
        return self.map_u(point[0] - self.r["x"]), self.map_v(point[1] - self.r["y"])

    def rect(self, box):
        """The pixel rectangle (left, top, right, bottom) of a box (x0, y0, z0, x1, y1, z1)."""
        a = (self.screen_u(box[self.u]), self.screen_u(box[3 + self.u]))
        b = (self.screen_v(box[self.v]), self.screen_v(box[3 + self.v]))
        return min(a), min(b), max(a), max(b)

    def cell(self, index):
        """A pixel of the 8-pixel handle cell `index` (an x or y of the grid of handles)."""
        return 8 * index - 1


def ordered_views(report):
    """The report's 2D views, most recently activated first."""
    return [View(v) for v in sorted(report["views"], key=lambda v: v["order"])]


def depth_centre(view, report):
    """The depth a click or a new object of the view takes: the centre of the first other view,
    most recently activated first, that shows the depth axis."""
    for other in ordered_views(report):
        if other.u == view.depth:
            return other.centre_u()
        if other.v == view.depth:
            return other.centre_v()
    return 0


# ---- tests -----------------------------------------------------------------------------------

def check(condition, message):
    if not condition:
        raise GuiError(message)


def corpus_map(name):
    """The path of a map of the shared corpus beside the checkout; a test that needs one it
    cannot find is skipped (it exits 0 with a note), since the corpus is not part of the tree."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared",
                        "corpus", "maps", name)
    if not os.path.exists(path):
        print("%s is not in the corpus: skipped" % name)
        sys.exit(0)
    return path


def camera(report):
    """The first camera window the report lists, or None while there is none."""
    cams = report.get("cameras", [])
    return cams[0] if cams else None


def test_arguments(argv=None):
    """What CTest hands a GUI test: CINDRAL CINDRAL_TOOL MAP OUTPUT_FOLDER (the folder keeps the
    screenshots for a look after the run)."""
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 4:
        raise GuiError("usage: TEST CINDRAL CINDRAL_TOOL MAP OUTPUT_FOLDER")

    class arguments:
        cindral, tool, map, out = argv[0], argv[1], os.path.abspath(argv[2]), argv[3]
    os.makedirs(arguments.out, exist_ok=True)
    return arguments


# ---- command line ----------------------------------------------------------------------------

def main(argv):
    if len(argv) >= 5 and argv[0] == "shot":
        cindral, tool, map_path, out = argv[1:5]
        run_in_xvfb()
        with Editor(cindral, tool, args=[os.path.abspath(map_path)]) as ed:
            if len(argv) > 5:
                ed.shot_view(ed.view(argv[5]), out)
            else:
                ed.screenshot(out)
            json.dump(ed.report(), sys.stdout, indent=1)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
