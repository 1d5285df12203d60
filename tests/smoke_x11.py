#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Starts the real program on a private X server, bare or under a window
manager, checks that the main sheet comes up with its outer frame at the
designed place and size, closes it the way a window manager's close box does,
and checks that the program ends with status 0.

Usage: smoke_x11.py PROGRAM [--window-manager openbox]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, ended_early, run_test, wait_for  # noqa: E402

TIME_LIMIT = 45                        # seconds for the whole run
EXPECTED_FRAME = (258, 149, 870, 550)  # left, top, width, height of Form1


def test(program, window_manager=None):
    with Session(display="xvfb", wm=window_manager, limit=TIME_LIMIT) as session:
        windows = session.windows
        child = session.start([program], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
        form1 = windows.wait("Form1", check=lambda: ended_early(child, "the program", "before Form1 appeared"),
                             what="the main sheet")
        # Give the window manager a moment to frame the window and the program to fit to it.
        frame = wait_for(lambda: windows.outer_frame(form1) == EXPECTED_FRAME and EXPECTED_FRAME,
                         lambda: "the outer frame %s, last seen %s" % (EXPECTED_FRAME, windows.outer_frame(form1)),
                         timeout=10)
        print("Form1 outer frame:", frame)
        # The desktop entry finds the windows by their class, and the task bar shows the icon.
        if form1.get_wm_class() != ("division-table", "division-table"):
            raise Failure("unexpected window class %s" % (form1.get_wm_class(),))
        from Xlib import X
        icon = form1.get_full_property(session.x.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        if not icon or list(icon.value[:2]) != [32, 32]:
            raise Failure("Form1 carries no 32 × 32 icon")
        for name in ("Form2", "Form3", "Form4", "Form5", "Form6", "Form7", "Form8"):
            if windows.find(name):
                raise Failure("%s is visible at start-up" % name)
        windows.close(form1)
        status = child.wait(timeout=10)
    if status != 0:
        raise Failure("the program ended with status %d" % status)
    print("the program ended with status 0")


if __name__ == "__main__":
    arguments = sys.argv[1:]
    manager = arguments[2] if len(arguments) == 3 and arguments[1] == "--window-manager" else None
    sys.exit(run_test(test, arguments[0], manager))
