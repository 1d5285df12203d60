#!/usr/bin/python3
"""Starts the real program the way a Wayland desktop does, and checks that it
chooses the X display Xwayland offers, so that its windows stay where they
were designed to be.

The session is headless Weston with Xwayland: WAYLAND_DISPLAY, DISPLAY and
XDG_SESSION_TYPE=wayland are set and QT_QPA_PLATFORM is not, with Qt's Wayland
backend installed, so Qt alone would choose Wayland. The test then checks, from
outside the process:
  - Form1 exists on the Xwayland display (so the xcb backend was chosen; a
    native Wayland window never appears there) with its client area at the
    frame (as drawn, without Weston's invisible shadow margin) at the designed
    corner 258, 149. Weston's Xwayland window manager publishes no frame
    extents, so the program cannot fit its outer size there, and it is not judged;
  - a mouse click on "Проверить" with every answer empty puts "3" in the score
    field (the button is found and the score read over AT-SPI, the click is a
    real pointer click through XTEST);
  - a click on the menu's "Выход" ends the program with status 0.

Usage: wayland_session.py PROGRAM
Exit status 0 on pass, 1 on failure, 77 (skipped) when weston, Xwayland, Qt's
Wayland backend (qt6-wayland), python3-xlib, dbus, at-spi2-core or
python3-pyatspi is missing. Run it with Debian's /usr/bin/python3.
Everything runs privately in a desktop session (tests/desktop)."""
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, ended_early, run_test, skip, wait_for  # noqa: E402
from desktop.atspi import find_frame, find_in, pump_events, text_of  # noqa: E402

DESIGNED_CORNER = (258, 149)       # Form1's designed top-left on the screen
WESTON_SHADOW_MARGIN = 32          # the frame theme's margin in Weston's shared/cairo-util.c
WAYLAND_PLUGINS = "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so"
TIME_LIMIT = 75                    # seconds for the whole run
MAIN_SHEET = "Деление на 2"        # the accessible name of Form1's window


def visible_frame_corner(windows, window):
    """Where the window's frame, as the user sees it, begins on the screen.
    Weston's window manager draws the frame inside a larger X window that also
    holds an invisible shadow margin (WESTON_SHADOW_MARGIN) on every side."""
    left, top, _width, _height = windows.outer_frame(window)
    return left + WESTON_SHADOW_MARGIN, top + WESTON_SHADOW_MARGIN


def on_screen(node, frame, client):
    """The centre of node on the X screen. The toolkit reports extents in its own
    idea of where the window is, which under Weston's window manager is off by
    the frame's border; node's place relative to its window (frame, whose
    extents are the client area) is exact, and the client area's place on the
    screen comes from X."""
    import pyatspi
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    origin = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (client[0] + extents.x - origin.x + extents.width // 2,
            client[1] + extents.y - origin.y + extents.height // 2)


def accessible(name, roles):
    """The accessible `name` with one of `roles` in the main sheet's frame, once it is there."""
    def look():
        pump_events()
        located = find_frame(MAIN_SHEET)
        return located and find_in(located[1], name, roles)
    return wait_for(look, "%r on the accessibility bus" % name)


def test(program):
    if not glob.glob(WAYLAND_PLUGINS):
        skip("Qt's Wayland backend not installed (Debian package qt6-wayland): "
             "without it there is no choice for the program to make")
    with Session(display="weston", buses=True, limit=TIME_LIMIT) as session:
        import pyatspi
        child = session.start_program([program], env=dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                                          QT_ACCESSIBILITY="1"))
        windows, display_name = session.windows, session.env["DISPLAY"]
        try:
            window = windows.wait("Form1", check=lambda: ended_early(child, "the program", "before Form1 appeared"))
        except Failure as failure:
            raise Failure("%s on the Xwayland display %s (so Qt's xcb backend was not chosen?); "
                          "program output:\n%s" % (failure, display_name, session.output(child)))
        print("Form1 is an X window on the Xwayland display %s: the xcb backend was chosen" % display_name)
        corner = wait_for(lambda: visible_frame_corner(windows, window) == DESIGNED_CORNER and DESIGNED_CORNER,
                          lambda: "Form1's frame at %s, last seen at %s"
                          % (DESIGNED_CORNER, visible_frame_corner(windows, window)), timeout=10)
        print("Form1 placed at %d, %d" % corner)

        check = accessible("Проверить", {pyatspi.ROLE_PUSH_BUTTON})
        score = accessible("Баллы", {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY})
        if text_of(score) != "":
            raise Failure("the score field is not empty at start: %r" % text_of(score))
        frame = accessible(MAIN_SHEET, {pyatspi.ROLE_FRAME})
        client_corner = windows.geometry(window)[:2]
        session.input.click(*on_screen(check, frame, client_corner), pause=0)
        wait_for(lambda: text_of(score) == "3", lambda: "score 3 after a click on Проверить, last seen %r"
                 % text_of(score), timeout=10)
        print("a click on Проверить with every answer empty gave the score 3")

        leave = accessible("Выход", {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU})
        session.input.click(*on_screen(leave, frame, client_corner), pause=0)
        try:
            status = child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within 10 s of a click on Выход")
        if status != 0:
            raise Failure("the program ended with status %d after Выход" % status)
        print("a click on Выход ended the program with status 0")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: %s PROGRAM" % os.path.basename(sys.argv[0]))
    sys.exit(run_test(test, os.path.abspath(sys.argv[1])))
