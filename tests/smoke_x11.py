#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Starts the real program on a real X server, checks that the main sheet comes
up with its outer frame at the designed place and size, closes it the way a
window manager's close box does, and checks that the program ends with status 0.

Usage: smoke_x11.py PROGRAM [--window-manager openbox]
Runs inside xvfb-run (see smoke_x11.sh)."""
import os
import subprocess
import sys
import time

from Xlib import X, display, protocol

EXPECTED_FRAME = (258, 149, 870, 550)  # left, top, width, height of Form1


def wait_for(predicate, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


def find_window(dpy, name):
    def walk(window):
        try:
            if window.get_wm_name() == name:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable:
                    return window
            for child in window.query_tree().children:
                found = walk(child)
                if found:
                    return found
        except Exception:  # a window may vanish while we walk the tree
            return None
        return None
    return walk(dpy.screen().root)


def outer_frame(dpy, window):
    """The top-level ancestor (a window manager's frame, or the window itself)."""
    root = dpy.screen().root
    while True:
        parent = window.query_tree().parent
        if parent == root:
            break
        window = parent
    geometry = window.get_geometry()
    return geometry.x, geometry.y, geometry.width, geometry.height


def close_like_a_close_box(dpy, window):
    wm_protocols = dpy.intern_atom("WM_PROTOCOLS")
    wm_delete = dpy.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=wm_protocols, data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    dpy.flush()


def main():
    program = sys.argv[1]
    window_manager = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--window-manager" else None
    dpy = display.Display()
    helpers = []
    if window_manager:
        helpers.append(subprocess.Popen([window_manager], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.0)
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb")
    child = subprocess.Popen([program], env=environment)
    try:
        form1 = wait_for(lambda: find_window(dpy, "Form1"), "the main sheet")
        # Give the window manager a moment to frame the window and the program to fit to it.
        frame = wait_for(lambda: outer_frame(dpy, form1) == EXPECTED_FRAME and outer_frame(dpy, form1),
                         f"the outer frame {EXPECTED_FRAME}, last seen {outer_frame(dpy, form1)}", timeout=10)
        print("Form1 outer frame:", frame)
        # The desktop entry finds the windows by their class, and the task bar shows the icon.
        if form1.get_wm_class() != ("division-table", "division-table"):
            sys.exit(f"unexpected window class {form1.get_wm_class()}")
        icon = form1.get_full_property(dpy.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        if not icon or list(icon.value[:2]) != [32, 32]:
            sys.exit("Form1 carries no 32 × 32 icon")
        for name in ("Form2", "Form3", "Form4", "Form5", "Form6", "Form7", "Form8"):
            if find_window(dpy, name):
                sys.exit(f"{name} is visible at start-up")
        close_like_a_close_box(dpy, form1)
        status = child.wait(timeout=10)
    finally:
        if child.poll() is None:
            child.kill()
        for helper in helpers:
            helper.terminate()
    if status != 0:
        sys.exit(f"the program ended with status {status}")
    print("the program ended with status 0")


if __name__ == "__main__":
    main()
