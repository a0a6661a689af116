#!/usr/bin/python3
"""Random but plausible input to the real program under a real X server.

Starts Xvfb with the openbox window manager, starts the program binary with
the documents folder as its current directory, and drives it with xdotool:
clicks on the buttons and cells, keys in the grid (also bursts with no delay
between the keys), the x, y and strategy fields, list scrolling, minimising,
restoring, closing and reopening the training window, the About window, and
keyboard layout switches between us and ru. Error boxes are dismissed with
their OK button.

The run fails on a crash (the program ends), a hang (the status-bar clock not
redrawn for 5 seconds), an error box that does not go away, and any output
of the program on stderr (every Qt warning and sanitizer report lands there).
It ends with a worked example typed in by hand: the marked list line and the
red outlines, read back from the screen, must be those of the straightforward
evaluation of the typed table.

Every action is logged with its number; a failure prints the seed and the
latest actions, and --log keeps the whole list, so a run replays with the
same seed (GMS_XMONKEY_SEED) and length (GMS_XMONKEY_ACTIONS).

Needs: Xvfb, openbox, xdotool, xwininfo, xprop, setxkbmap, import (ImageMagick).
"""

import argparse
import collections
import itertools
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SCREEN = (1280, 1024)
HANG_SECONDS = 5.0

# Designed positions in the training window (child window client pixels):
# group boxes plus their children, as laid out by the form.
GROUP1, GROUP2, GROUP3, GROUP4 = (8, 112), (8, 408), (456, 112), (456, 408)


def inside(group, x, y):
    return (group[0] + x, group[1] + y)


CONTROLS = {
    "Button6": ((6, 80), (107, 25)),
    "Edit1": (inside(GROUP1, 312, 23), (33, 25)),
    "Edit2": (inside(GROUP1, 384, 23), (33, 25)),
    "StringGrid1": (inside(GROUP1, 8, 56), (409, 185)),
    "Button1": (inside(GROUP1, 8, 247), (169, 25)),
    "Button8": (inside(GROUP2, 16, 80), (209, 25)),
    "SpinEdit1": (inside(GROUP3, 264, 14), (41, 27)),
    "ListBox1": (inside(GROUP3, 16, 46), (289, 147)),
    "Button4": (inside(GROUP3, 16, 200), (153, 25)),
    "Button2": (inside(GROUP4, 16, 24), (153, 25)),
}
BUTTONS = ["Button1", "Button8", "Button6", "Button4", "Button2"]
HEADER_GREY = (160, 160, 164)
RED = (255, 0, 0)
CELL_W, CELL_H = 51, 25  # default column width and row height plus the grid line
LIST_LINE = 13


class Failure(Exception):
    pass


# ---------------------------------------------------------------- X helpers

class X:
    def __init__(self, display, log):
        self.env = dict(os.environ, DISPLAY=display)
        self.log = log

    def run(self, *args, check=True, timeout=30):
        try:
            done = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise Failure("%s did not finish in %d s" % (args[0], timeout)) from error
        if check and done.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace").strip()))
        return done.stdout.decode(errors="replace")

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *[str(a) for a in args], check=check)

    def windows(self, name):
        """Visible windows by their title. The X server is the run's own, so
        every window on it is the program's (popup menus carry no process id)."""
        out = self.xdotool("search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in out.split()]

    def name(self, window):
        return self.xdotool("getwindowname", window, check=False).strip()

    def window_type(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE", check=False)

    def geometry(self, window):
        """Absolute client rectangle (x, y, w, h), or None when the window is gone."""
        out = self.run("xwininfo", "-id", str(window), check=False)
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("w", "Width"), ("h", "Height")):
            match = re.search(r"%s:\s+(-?\d+)" % label, out)
            if not match:
                return None
            values[key] = int(match.group(1))
        return values["x"], values["y"], values["w"], values["h"]

    def shot(self, x=0, y=0, w=SCREEN[0], h=SCREEN[1]):
        """The screen region as an Image."""
        data = subprocess.run(["import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                               "-depth", "8", "ppm:-"], env=self.env, capture_output=True, timeout=60).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match:
            raise Failure("no screenshot")
        return Image(int(match.group(1)), int(match.group(2)), data[match.end():], x, y)


class Image:
    def __init__(self, w, h, data, x0, y0):
        self.w, self.h, self.data, self.x0, self.y0 = w, h, data, x0, y0

    def pixel(self, x, y):
        """The colour at screen position (x, y), or None outside the image."""
        x -= self.x0
        y -= self.y0
        if not (0 <= x < self.w and 0 <= y < self.h):
            return None
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])


# ---------------------------------------------------------------- the monkey

class Monkey:
    def __init__(self, args, display, program):
        self.args = args
        self.x = X(display, self.log)
        self.program = program
        self.seed = args.seed
        self.rng = random.Random(args.seed)
        self.history = collections.deque(maxlen=60)
        self.logfile = open(args.log, "w", encoding="utf-8") if args.log else None
        self.action = 0
        self.origin = None  # the training window's client origin on the screen, None when not shown
        self.main = None
        self.layout = "us"
        self.counts = collections.Counter()
        self.menu_cache = {}
        self.moved = True

    # ------------------------------------------------ logging

    def log(self, text):
        line = "%5d %s" % (self.action, text)
        self.history.append(line)
        if self.logfile:
            self.logfile.write(line + "\n")
            self.logfile.flush()
        if self.args.verbose:
            print(line, flush=True)

    def do(self, text, *xdotool_args):
        self.log(text)
        self.x.xdotool(*xdotool_args)

    # ------------------------------------------------ windows

    def main_geometry(self):
        geometry = self.x.geometry(self.main)
        if geometry is None:
            raise Failure("the main window is gone")
        return geometry

    def calibrate(self):
        """Finds the training window by the grey corner cell of its grid."""
        mx, my, mw, mh = self.main_geometry()
        image = self.x.shot(mx, my, min(mw, 700), min(mh, 500))
        grid = CONTROLS["StringGrid1"][0]
        for y in range(my, my + image.h):
            for x in range(mx, mx + 120):
                if image.pixel(x, y) == HEADER_GREY and image.pixel(x + 3, y + 3) == HEADER_GREY:
                    # The first grey pixel lies inside the grid's frame and the cell's raised edge.
                    self.origin = (x - grid[0] - 2, y - grid[1] - 2)
                    return True
        self.origin = None
        return False

    def at(self, control, fx=0.5, fy=0.5):
        (left, top), (w, h) = CONTROLS[control]
        return (self.origin[0] + left + int(fx * (w - 1)), self.origin[1] + top + int(fy * (h - 1)))

    def click(self, what, x, y, button=1, repeat=1):
        if not what.startswith(("cell", "Button", "Edit", "SpinEdit1", "ListBox1")):
            self.moved = True  # windows may have opened, closed or moved
        self.do("click %s at %d,%d%s" % (what, x, y, "" if repeat == 1 else " x%d" % repeat),
                "mousemove", x, y, "click", "--repeat", repeat, "--delay", 60, button)

    def keys(self, what, keys, delay=12):
        if what.startswith(("close", "menu")):
            self.moved = True
        self.do("keys %s (delay %d): %s" % (what, delay, " ".join(keys)), "key", "--delay", delay, *keys)

    def type(self, what, text):
        self.do("type %s: %r" % (what, text), "type", "--delay", 15, "--", text)

    def menu_titles(self):
        """The x of "Файл", "Обучение" and "Справка" on the menu bar, found as the last three
        runs of text on it (a maximised training window puts its icon before them)."""
        key = "[" in self.x.name(self.main)
        if key not in self.menu_cache:
            mx, my, mw, mh = self.main_geometry()
            image = self.x.shot(mx, my, 400, 18)
            dark = [any(sum(image.pixel(mx + column, my + row) or (255, 255, 255)) < 330 for row in range(3, 15))
                    for column in range(400)]
            runs, start, gap = [], None, 0
            for column, on in enumerate(dark + [False] * 10):
                if on:
                    start = column if start is None else start
                    gap, end = 0, column
                elif start is not None:
                    gap += 1
                    if gap > 6:
                        runs.append(mx + (start + end) // 2)
                        start = None
            if len(runs) < 3:
                raise Failure("the menu bar shows %d titles" % len(runs))
            self.menu_cache[key] = runs[-3:]
        return self.menu_cache[key]

    def popups(self):
        """Open popup menus: viewable windows directly on the root, outside the window manager's frames."""
        found = []
        for line in self.x.run("xwininfo", "-root", "-children", check=False).splitlines():
            match = re.match(r'\s*(0x[0-9a-f]+) "Model":', line)
            if match and "IsViewable" in self.x.run("xwininfo", "-id", match.group(1), check=False):
                found.append(int(match.group(1), 16))
        return found

    def menu(self, which):
        """A command of the main menu by mouse: the menu's title, then its item (the last one)."""
        index = {"file": 0, "training": 1, "about": 2}[which]
        x = self.menu_titles()[index]
        self.click("menu " + which, x, self.main_geometry()[1] + 9)
        deadline = time.monotonic() + 10
        while not self.popups():
            if time.monotonic() > deadline:
                self.keys("menu " + which + ": no popup", ["Escape"], 30)
                return
            time.sleep(0.1)
        geometry = self.x.geometry(self.popups()[0])
        if geometry is None:
            return
        px, py, pw, ph = geometry
        self.click("menu item", px + pw // 3, py + ph - 12)

    def settle(self, seconds=0.15):
        time.sleep(seconds)

    # ------------------------------------------------ error boxes and other windows

    def dialogs(self):
        """The program's visible dialog windows titled "Model" (the error box)."""
        boxes = []
        for window in self.x.windows("^Model$"):
            kind = self.x.window_type(window)
            if "DIALOG" in kind and "MENU" not in kind:
                boxes.append(window)
        return boxes

    def dismiss_error_boxes(self):
        for attempt in range(4):
            boxes = self.dialogs()
            if not boxes:
                return
            for box in boxes:
                geometry = self.x.geometry(box)
                if geometry is None:
                    continue
                self.counts["error boxes"] += 1
                x, y, w, h = geometry
                self.press_ok(box, (x, y, w, h))
            self.settle(0.3)
        raise Failure("an error box did not close with its OK button")

    def press_ok(self, box, geometry):
        """Clicks the box's OK button, which stands at its bottom right corner."""
        x, y, w, h = geometry
        self.click("OK of the error box %d" % box, x + w - 50, y + h - 22)

    def about_windows(self):
        return self.x.windows("^О программе$")

    # ------------------------------------------------ random input

    def size_text(self):
        return self.rng.choice(["1", "2", "3", "4", "5", "5", "6", "7", "8", str(self.rng.randint(9, 40)), "36",
                                "0", "-1", "1001", "abc", "", " 7", "7 ", "$A", "0x10", "3,5", "2147483648"])

    def cell_text(self):
        kind = self.rng.randrange(100)
        if kind < 55:
            return str(self.rng.randint(0, 24))
        if kind < 65:
            return str(-self.rng.randint(0, 99))
        if kind < 75:
            return "%d,%d" % (self.rng.randint(-30, 30), self.rng.randint(0, 99))
        if kind < 82:
            return "-"
        return self.rng.choice(["abc", "1.5", "1e4000", " -", "1E15", "--1", ",5", "5,", "e5", "+7", "3 "])

    def grid_keys(self):
        pool = ["Return", "KP_Enter", "Tab", "shift+Tab", "Up", "Down", "Left", "Right", "F2", "BackSpace",
                "Escape", "Home", "End", "shift+Right", "shift+Down", "1", "2", "7", "comma", "minus", "Delete"]
        return [self.rng.choice(pool) for _ in range(self.rng.randint(2, 12))]

    def random_action(self):
        r = self.rng.randrange(1000)
        if self.origin is None:
            # No training window to work in: open, restore or bring it back.
            if r < 500:
                self.menu("training")
            elif r < 800:
                self.restore_minimised()
            else:
                self.about()
            return
        if r < 200:
            button = self.rng.choice(BUTTONS)
            self.click(button, *self.at(button))
        elif r < 330:
            fx, fy = self.rng.random(), self.rng.random()
            self.click("cell", *self.at("StringGrid1", fx, fy), repeat=self.rng.choice([1, 1, 1, 2]))
        elif r < 470:
            self.type("grid", self.cell_text())
            if self.rng.random() < 0.7:
                self.keys("grid", [self.rng.choice(["Return", "Tab", "shift+Tab", "KP_Enter", "Down"])], 0)
        elif r < 580:
            self.keys("grid burst", self.grid_keys(), 0)
        elif r < 650:
            field = self.rng.choice(["Edit1", "Edit2"])
            self.click(field, *self.at(field))
            self.keys(field, ["ctrl+a"], 0)
            self.type(field, self.size_text())
        elif r < 720:
            part = self.rng.randrange(4)
            if part == 0:
                self.click("SpinEdit1 text", *self.at("SpinEdit1", 0.3, 0.5))
                self.keys("SpinEdit1", ["ctrl+a"], 0)
                self.type("SpinEdit1", self.rng.choice(["1", "2", "2", "3", "4", "10", "11", "0", "-", "5,", "abc"]))
            elif part == 1:
                self.click("SpinEdit1 up", *self.at("SpinEdit1", 0.92, 0.25), repeat=self.rng.randint(1, 3))
            elif part == 2:
                self.click("SpinEdit1 down", *self.at("SpinEdit1", 0.92, 0.8), repeat=self.rng.randint(1, 3))
            else:
                self.click("SpinEdit1 text", *self.at("SpinEdit1", 0.3, 0.5))
                self.keys("SpinEdit1", [self.rng.choice(["Up", "Down"]) for _ in range(self.rng.randint(1, 4))])
        elif r < 790:
            x, y = self.at("ListBox1", self.rng.random(), self.rng.random())
            if self.rng.random() < 0.3:
                self.click("ListBox1", x, y)
            else:
                self.click("ListBox1 wheel", x, y, button=self.rng.choice([4, 5]), repeat=self.rng.randint(1, 8))
        elif r < 830:
            self.switch_layout()
        elif r < 870:
            self.about()
        elif r < 1000:
            self.window_command()

    def switch_layout(self):
        self.layout = "ru" if self.layout == "us" else "us"
        self.log("keyboard layout " + self.layout)
        self.x.run("setxkbmap", self.layout)

    def about(self):
        if self.about_windows() and self.rng.random() < 0.7:
            window = self.about_windows()[0]
            geometry = self.x.geometry(window)
            if geometry:
                self.click("OK of the About window", geometry[0] + 437, geometry[1] + 196)
                return
        self.menu("about")

    def menubar_button(self, index):
        """The maximised child's minimise (0), restore (1) and close (2) buttons at the menu bar's right end."""
        mx, my, mw, mh = self.main_geometry()
        return (mx + mw - (51, 32, 12)[index], my + 9)

    def window_command(self):
        choice = self.rng.randrange(8)
        if choice == 0:
            self.click("minimise the training window", *self.menubar_button(0))
        elif choice == 1:
            self.click("restore the training window", *self.menubar_button(1))
        elif choice == 2:
            self.click("close the training window", *self.menubar_button(2))
        elif choice in (3, 4):
            # How often each shortcut closed an open training window shows in the summary.
            key = "ctrl+F4" if choice == 3 else "ctrl+w"
            editing = self.origin is not None
            self.keys("close the training window", [key], 0)
            if editing:
                self.settle(0.3)
                self.calibrate()
                self.counts["%s %s" % (key, "closed" if self.origin is None else "left open")] += 1
        elif choice == 5:
            self.restore_minimised()
        else:
            self.menu("training")

    def restore_minimised(self):
        """Double-clicks the title of a minimised training window at the work area's bottom left."""
        mx, my, mw, mh = self.main_geometry()
        self.click("minimised training window", mx + 40, my + mh - 19 - 14, repeat=2)

    # ------------------------------------------------ watching

    def check_alive(self):
        if self.program.poll() is not None:
            raise Failure("the program ended (exit status %s)" % self.program.returncode)

    def after_action(self):
        self.settle(self.args.pause)
        if self.args.shots:
            subprocess.run(["import", "-silent", "-window", "root", os.path.join(self.args.shots, "%05d.png" % self.action)],
                           env=self.x.env, check=False)
        self.check_alive()
        self.dismiss_error_boxes()
        # Finding the training window takes a screenshot: only after actions that may have moved it.
        if self.moved or self.origin is None:
            self.calibrate()
            self.moved = False

    # ------------------------------------------------ the final worked example

    def worked_example(self):
        """Types a table into a fresh training window and reads the marking back from the screen."""
        self.log("---- final worked example")
        for box in self.about_windows():
            geometry = self.x.geometry(box)
            if geometry:
                self.click("OK of the About window", geometry[0] + 437, geometry[1] + 196)
        if self.layout != "us":
            self.switch_layout()
        self.settle(0.3)
        self.dismiss_error_boxes()
        self.calibrate()
        if self.origin is not None:
            self.keys("close the training window", ["ctrl+w"], 0)
            self.settle(0.5)
        for attempt in range(8):
            if self.calibrate():
                break
            if attempt % 3 == 2:
                self.restore_minimised()
            else:
                self.menu("training")
                self.settle(0.8)
                if not self.calibrate():
                    # A window that is open but does not show its grid here (restored,
                    # scrolled to its side panel): close it, so that the next opens
                    # fresh and maximised.
                    self.keys("close the training window", ["ctrl+w"], 0)
            self.settle(0.8)
            self.dismiss_error_boxes()
        else:
            raise Failure("the training window did not open for the worked example")
        # A fresh window: close the one that may have been restored and open a new one.
        self.keys("close the training window", ["ctrl+w"], 0)
        self.settle(0.5)
        self.menu("training")
        self.settle(1.0)
        if not self.calibrate():
            raise Failure("the training window did not open again")
        # Maximised, the window's controls grow and move with the screen; restored
        # to its designed size they stand where the table of controls says.
        self.click("restore the training window", *self.menubar_button(1))
        self.settle(0.8)
        if not self.calibrate():
            raise Failure("the restored training window does not show its grid")

        rows, columns = self.rng.randint(2, 6), self.rng.randint(2, 6)
        k = self.rng.randint(1, min(3, columns))
        table = [[self.rng.randint(0, 24) for _ in range(columns)] for _ in range(rows)]
        for field, value in (("Edit1", rows), ("Edit2", columns)):
            self.click(field, *self.at(field))
            self.keys(field, ["ctrl+a"], 0)
            self.type(field, str(value))
        self.click("Button1", *self.at("Button1"))
        self.settle(0.5)
        self.click("first cell", self.origin[0] + CONTROLS["StringGrid1"][0][0] + 2 + CELL_W + 20,
                   self.origin[1] + CONTROLS["StringGrid1"][0][1] + 2 + CELL_H + 10)
        # Each value closed by a key burst that moves on to the next cell
        # (Return or Enter then Tab with no delay closes the editor and opens the next).
        endings = itertools.cycle([["Return", "Tab"], ["KP_Enter", "Tab"], ["Tab"]])
        for row in table:
            for value in row:
                self.type("grid", str(value))
                self.keys("grid", next(endings), 0)
        self.click("SpinEdit1 text", *self.at("SpinEdit1", 0.3, 0.5))
        self.keys("SpinEdit1", ["ctrl+a"], 0)
        self.type("SpinEdit1", str(k))
        self.click("Button4", *self.at("Button4"))
        self.settle(0.5)
        self.click("Button2", *self.at("Button2"))
        self.settle(1.0)
        if self.dialogs():
            raise Failure("the worked example showed an error box")

        strategies = list(itertools.combinations(range(1, columns + 1), k))
        values = [max(min(row[c - 1] for c in s) for row in table) for s in strategies]
        best = min(values)
        b = values.index(best) + 1
        expected = strategies[b - 1]
        self.log("worked example %dx%d k=%d table %s: expected strategy %d %s, value %d"
                 % (rows, columns, k, table, b, expected, best))

        image = self.x.shot()
        if self.args.log:
            subprocess.run(["import", "-silent", "-window", "root", self.args.log + ".png"], env=self.x.env, check=False)
        # The list line: the row of the list box in the selection colour.
        lx, ly = self.at("ListBox1", 0, 0)
        column = [image.pixel(lx + 6, y) for y in range(ly - 6, ly + CONTROLS["ListBox1"][1][1])]
        top = next((ly - 6 + i for i, c in enumerate(column) if c in ((255, 255, 255), (48, 140, 198))), ly)
        highlighted = [ly - 6 + i for i, c in enumerate(column) if c is not None and c[2] > 150 and c[0] < 120]
        # Each band of highlighted rows is one line; its first row tells which.
        marked = {round((y - top) / LIST_LINE) for i, y in enumerate(highlighted) if i == 0 or highlighted[i - 1] != y - 1}
        # The red outlines: the top or bottom edge of an outlined column crosses its middle
        # (where exactly depends on scrolling; no other red is drawn in the grid).
        gx, gy = (self.origin[0] + CONTROLS["StringGrid1"][0][0] + 2, self.origin[1] + CONTROLS["StringGrid1"][0][1] + 2)
        outlined = []
        for c in range(1, columns + 1):
            x = gx + CELL_W * c + CELL_W // 2
            if any(image.pixel(x, y) == RED for y in range(gy - 3, gy + CONTROLS["StringGrid1"][1][1])):
                outlined.append(c)
        self.log("read back: list lines %s, outlined columns %s" % (sorted(marked), outlined))
        if tuple(outlined) != expected:
            raise Failure("the outlined columns %s are not the optimal strategy %s" % (outlined, expected))
        # "Расчитать Стратегии" shows the list from its top; the computation then
        # scrolls it just far enough to show line B - 1, which stands at the
        # bottom of the view when it lies beyond the first page of lines.
        shown = CONTROLS["ListBox1"][1][1] // LIST_LINE
        if marked != {min(b - 1, shown - 1)}:
            raise Failure("the marked list line %s (counted from the top of the view) is not line %d"
                          % (sorted(marked), b - 1))
        self.counts["worked examples"] += 1

    # ------------------------------------------------ the run

    def run(self, actions, seconds):
        self.main = self.wait_for_main()
        self.menu("training")
        self.settle(1.0)
        self.after_action()
        deadline = time.monotonic() + seconds if seconds else None
        for self.action in range(1, actions + 1):
            if deadline and time.monotonic() > deadline:
                break
            self.random_action()
            self.after_action()
            self.counts["actions"] += 1
        self.action += 1
        self.worked_example()
        self.check_alive()

    def quit(self):
        """"Выход": the program must end by itself, normally."""
        self.log("---- Выход")
        self.dismiss_error_boxes()
        self.menu("file")
        try:
            status = self.program.wait(timeout=60)
        except subprocess.TimeoutExpired as error:
            raise Failure("the program did not end after \"Выход\"") from error
        if status != 0:
            raise Failure("the program ended with status %d after \"Выход\"" % status)

    def wait_for_main(self):
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            self.check_alive()
            windows = self.x.windows("^Обучающий модуль$")
            if windows:
                self.x.xdotool("windowactivate", "--sync", windows[0], check=False)
                time.sleep(0.5)
                return windows[0]
            time.sleep(0.3)
        raise Failure("the main window did not appear")


# ---------------------------------------------------------------- the clock watch

class ClockWatch(threading.Thread):
    """Fails the run when the status bar's time panel stays the same for HANG_SECONDS."""

    def __init__(self, x, monkey):
        super().__init__(daemon=True)
        self.x, self.monkey = x, monkey
        self.failure = None
        self.stop = threading.Event()
        self.samples = 0

    def run(self):
        last, since = None, None
        while not self.stop.is_set():
            main = self.monkey.main
            geometry = self.x.geometry(main) if main else None
            if geometry is None:
                self.stop.wait(0.5)
                continue
            mx, my, mw, mh = geometry
            started = time.monotonic()
            try:
                panel = self.x.shot(mx + 196, my + mh - 17, 180, 15).data
            except (Failure, subprocess.TimeoutExpired):
                continue
            finished = time.monotonic()
            self.samples += 1
            if panel != last:
                last, since = panel, finished
            elif started - since > HANG_SECONDS:
                self.failure = "the status-bar clock was not redrawn for %.1f s" % (started - since)
                return
            self.stop.wait(0.7)


# ---------------------------------------------------------------- set-up

def start_x(tmp, log):
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "setxkbmap", "import"):
        if shutil.which(tool) is None:
            raise Failure("%s is missing (scripts/install-deps installs it)" % tool)
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN,
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "xvfb.log"), "w"))
    os.close(write)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        raise Failure("Xvfb did not start")
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=tmp)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=open(os.path.join(tmp, "openbox.log"), "w"))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True).stdout
        if b"window id" in out:
            break
        time.sleep(0.2)
    else:
        raise Failure("openbox did not start")
    subprocess.run(["setxkbmap", "us"], env=env, check=True)
    log("X server %s with openbox" % display)
    return display, xvfb, wm


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the program binary")
    parser.add_argument("--docs", required=True, help="the folder the program starts in")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("GMS_XMONKEY_SEED", "20261215")))
    parser.add_argument("--actions", type=int, default=int(os.environ.get("GMS_XMONKEY_ACTIONS", "200")))
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("GMS_XMONKEY_SECONDS", "0")),
                        help="stop the random actions after this time (0: no limit)")
    parser.add_argument("--pause", type=float, default=0.05, help="seconds after each action")
    parser.add_argument("--log", help="file that receives every action")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--shots", help="folder that receives a screenshot after each action")
    args = parser.parse_args()

    print("xmonkey: seed %d, %d actions (GMS_XMONKEY_SEED=%d GMS_XMONKEY_ACTIONS=%d repeat it)"
          % (args.seed, args.actions, args.seed, args.actions), flush=True)
    tmp = tempfile.mkdtemp(prefix="xmonkey-")
    os.chmod(tmp, 0o700)
    processes = []
    stderr_lines = []
    monkey = None
    watch = None
    failure = None
    try:
        display, xvfb, wm = start_x(tmp, print)
        processes += [wm, xvfb]
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=tmp)
        for name in ("QT_QPA_PLATFORM_PLUGIN_PATH", "QT_LOGGING_RULES", "QT_ACCESSIBILITY"):
            env.pop(name, None)
        program = subprocess.Popen([os.path.abspath(args.program)], cwd=args.docs, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        processes.insert(0, program)

        def read_stderr():
            for raw in program.stderr:
                stderr_lines.append(raw.decode(errors="replace").rstrip("\n"))

        reader = threading.Thread(target=read_stderr, daemon=True)
        reader.start()
        monkey = Monkey(args, display, program)
        watch = ClockWatch(monkey.x, monkey)
        watch.start()

        def check_watch():
            if watch.failure:
                raise Failure(watch.failure)
            if stderr_lines:
                raise Failure("the program wrote to stderr:\n    " + "\n    ".join(stderr_lines[:40]))

        original_after = monkey.after_action

        def after_action():
            original_after()
            check_watch()

        monkey.after_action = after_action
        started = time.monotonic()
        monkey.run(args.actions, args.seconds)
        # Some quiet seconds at the end, so that late output and a late hang show.
        time.sleep(HANG_SECONDS + 1.5)
        monkey.check_alive()
        check_watch()
        if watch.samples < 3:
            raise Failure("the clock was read only %d times" % watch.samples)
        watch.stop.set()
        watch.join(timeout=30)
        monkey.quit()
        reader.join(timeout=30)
        check_watch()
        print("xmonkey: passed, %s in %.0f s, clock read %d times"
              % (", ".join("%d %s" % (n, what) for what, n in sorted(monkey.counts.items())),
                 time.monotonic() - started, watch.samples), flush=True)
    except Failure as error:
        failure = str(error)
    finally:
        if watch:
            watch.stop.set()
        for process in processes:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
        time.sleep(0.2)
        shutil.rmtree(tmp, ignore_errors=True)
    if failure is not None:
        if stderr_lines and "stderr" not in failure:
            failure += "\n  the program's stderr:\n    " + "\n    ".join(stderr_lines[:60])
        print("xmonkey: FAILED: %s" % failure, flush=True)
        if monkey:
            print("xmonkey: repeat with GMS_XMONKEY_SEED=%d GMS_XMONKEY_ACTIONS=%d GMS_XMONKEY_SECONDS=0; the latest actions:"
                  % (args.seed, max(monkey.counts["actions"], 1)))
            for line in monkey.history:
                print("   " + line)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
