"""A person's hands on the X server: keys and clicks through XTEST, and the
clipboard."""
import subprocess
import time

from Xlib import X, XK
from Xlib.ext import xtest

from .outcome import Failure


class Input:
    def __init__(self, x_display):
        self.display = x_display
        if not x_display.has_extension("XTEST"):
            raise Failure("the X server has no XTEST extension")

    def code(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise Failure("no key code for %r" % name)
        return code

    def key(self, name, modifier=None, pause=0.15, hold=0.0):
        """Presses the key `name` (an X keysym name: "Tab", "a", "space"), with
        `modifier` ("Shift_L", "Control_L") held, releases it `hold` s later,
        then waits `pause` s."""
        held = self.code(modifier) if modifier else None
        code = self.code(name)
        if held:
            xtest.fake_input(self.display, X.KeyPress, held)
        xtest.fake_input(self.display, X.KeyPress, code)
        if hold:
            self.display.sync()
            time.sleep(hold)
        xtest.fake_input(self.display, X.KeyRelease, code)
        if held:
            xtest.fake_input(self.display, X.KeyRelease, held)
        self.display.sync()
        time.sleep(pause)

    def keys(self, name, count):
        for _ in range(count):
            self.key(name)

    def type(self, text):
        for character in text:
            self.key(character)

    def click(self, x, y, pause=0.3):
        """A left click at x, y on the screen."""
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()
        time.sleep(0.1)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        self.display.sync()
        time.sleep(0.05)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()
        time.sleep(pause)

    @staticmethod
    def clipboard():
        """The text on the clipboard (needs xclip), or None."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=10, check=False)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None
