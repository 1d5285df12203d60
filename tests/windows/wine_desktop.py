"""What the Wine tests share: a Windows program run under Wine on the private X
server they run on (see wine_x11.sh), watched and driven only from outside the
process, as a child at the keyboard would: the X window list, XTEST key
presses and mouse clicks, screenshots and the clipboard.

Without a window manager Wine draws no caption or border: each top-level X
window is a Windows window's client area, and the Windows frame around it is
only known to the program."""
import os
import subprocess
import sys
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

HERE = os.path.dirname(os.path.abspath(__file__))


class Failure(Exception):
    pass


def wait_for(predicate, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def wine_environment(prefix):
    """The environment for Wine with the private prefix `prefix`, made ready by
    wine_prefix.sh (which exits 77 when Wine cannot run 64-bit programs)."""
    environment = dict(os.environ, WINEPREFIX=prefix)
    environment.pop("QT_QPA_PLATFORM", None)   # the program's own Windows backend
    ready = subprocess.run(["bash", os.path.join(HERE, "wine_prefix.sh")], env=environment,
                           stdout=subprocess.PIPE, text=True)
    if ready.returncode == 77:
        print(ready.stdout.strip())
        sys.exit(77)
    if ready.returncode != 0:
        raise Failure("could not make the Wine prefix %s: %s" % (prefix, ready.stdout))
    environment["WINEDEBUG"] = "-all"
    environment["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
    return environment


def end_wine(environment):
    """Ends every process of the prefix (wineserver -k) and waits for it."""
    subprocess.run(["wineserver", "-k"], env=environment, timeout=30, check=False)
    subprocess.run(["wineserver", "-w"], env=environment, timeout=30, check=False)


def stop_program(child, environment):
    """Kills the program `child` if it still runs, then ends its prefix's processes."""
    if child.poll() is None:
        child.kill()
    end_wine(environment)


class Desktop:
    """The X server the test runs on, seen and driven from outside."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def top_level_windows(self):
        """Mapped top-level windows with a name, bottom to top (X stacking order)."""
        windows = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                name = window.get_wm_name()
            except Exception:   # a window may vanish while we look
                continue
            if name:
                windows.append((name, window))
        return windows

    def window_names(self):
        return [name for name, _window in self.top_level_windows()]

    def find_window(self, name):
        for window_name, window in self.top_level_windows():
            if window_name == name:
                return window
        return None

    def geometry(self, window):
        """Left, top, width, height of the window on the screen."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y, geometry.width, geometry.height

    def close(self, window):
        """Closes a window the way a window manager's close box does."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.flush()

    def key(self, name, modifier=None):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        modifier_code = self.display.keysym_to_keycode(XK.string_to_keysym(modifier)) if modifier else None
        if modifier_code:
            xtest.fake_input(self.display, X.KeyPress, modifier_code)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        if modifier_code:
            xtest.fake_input(self.display, X.KeyRelease, modifier_code)
        self.display.sync()
        time.sleep(0.15)

    def keys(self, name, count):
        for _ in range(count):
            self.key(name)

    def type(self, text):
        for character in text:
            self.key(character)

    def click(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()
        time.sleep(0.1)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()
        time.sleep(0.3)

    def pixels(self, left, top, width, height):
        """The screen's pixels in a rectangle, as rows of (r, g, b)."""
        image = self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        rows = []
        for y in range(height):
            row = []
            for x in range(width):
                offset = (y * width + x) * 4
                blue, green, red = data[offset], data[offset + 1], data[offset + 2]
                row.append((red, green, blue))
            rows.append(row)
        return rows

    def screenshot(self, path):
        """Saves the whole screen as a PNG, for people to look at."""
        subprocess.run(["import", "-window", "root", path], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def clipboard(self):
        """The text on the clipboard, as Wine hands it to X."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=10, check=False)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None
