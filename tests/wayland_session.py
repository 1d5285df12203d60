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

Everything runs privately (own XDG_RUNTIME_DIR, Wayland socket, X display,
session and accessibility buses) and every process it starts is ended by its
process id, on failure too."""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_atspi import (  # noqa: E402  (the private session's helpers)
    LAUNCHER, Stop, become_subreaper, pump_events, reap_orphans, safe, stop_on_signals)

DESIGNED_CORNER = (258, 149)       # Form1's designed top-left on the screen
WESTON_SHADOW_MARGIN = 32          # the frame theme's margin in Weston's shared/cairo-util.c
WAYLAND_PLUGINS = "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so"
OVERALL = 75                       # seconds for the whole run (CTest TIMEOUT: 120)


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def check_prerequisites():
    for tool in ("weston", "Xwayland", "dbus-daemon"):
        if not shutil.which(tool):
            skip(tool + " not installed (Debian packages weston, xwayland, dbus)")
    if not glob.glob(WAYLAND_PLUGINS):
        skip("Qt's Wayland backend not installed (Debian package qt6-wayland): "
             "without it there is no choice for the program to make")
    if not os.access(LAUNCHER, os.X_OK):
        skip(LAUNCHER + " not installed (Debian package at-spi2-core)")
    try:
        import Xlib.ext.xtest  # noqa: F401
        import pyatspi  # noqa: F401
    except Exception as error:
        skip("%s: %s; run with /usr/bin/python3 with python3-xlib and python3-pyatspi installed"
             % (type(error).__name__, error))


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


class Session:
    """Weston with Xwayland, a session bus and the accessibility bus, all private."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="wayland-session-test-")
        self.runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.children = []
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS",
                                   "DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, XDG_SESSION_TYPE="wayland", GSETTINGS_BACKEND="memory")

    def start(self, command, **kwargs):
        process = subprocess.Popen(command, env=kwargs.pop("env", self.env), start_new_session=True, **kwargs)
        self.children.append(process)
        return process

    def start_compositor(self):
        # Xwayland binds its socket here; a fresh system may not have the directory yet.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)   # as every X server leaves it: shared, sticky
        socket = "wayland-division-table-%d" % os.getpid()
        self.weston_log = os.path.join(self.scratch, "weston.log")
        # Weston 10 (Debian 12) names its backends by module file, Weston 14 (Debian 13) by name.
        help_run = subprocess.run(["weston", "--help"], capture_output=True, text=True)
        usage = help_run.stdout + help_run.stderr
        backend = "headless-backend.so" if "headless-backend.so" in usage else "headless"
        weston = self.start(["weston", "--backend=" + backend, "--xwayland", "--socket=" + socket,
                             "--width=1280", "--height=1024", "--idle-time=0", "--log=" + self.weston_log],
                            stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)

        def display_number():
            if weston.poll() is not None:
                raise Failure("weston ended with status %s:\n%s" % (weston.returncode, self.log_tail()))
            found = re.search(r"xserver listening on display (:\d+)", self.log_text())
            return found and found.group(1)
        display = wait_for(display_number, "Weston's Xwayland display")
        self.env.update(WAYLAND_DISPLAY=socket, DISPLAY=display)
        return display

    def start_buses(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                          "--address=unix:path=" + os.path.join(self.scratch, "session-bus")],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("the private dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=self.env["DISPLAY"],
                          XDG_RUNTIME_DIR=self.runtime)
        self.start([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log_text(self):
        try:
            with open(self.weston_log, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def log_tail(self):
        return "\n".join(self.log_text().splitlines()[-15:])

    def stop_all(self):
        for process in reversed(self.children):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)   # its group: weston's Xwayland and helpers too
                except ProcessLookupError:
                    pass
        for process in self.children:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
            if process.stdout:
                process.stdout.close()
        reap_orphans()
        shutil.rmtree(self.scratch, ignore_errors=True)


# --------------------------------------------------------------------------
# X: the window, its place, and real pointer clicks.

def client_corner(dpy, window):
    position = window.translate_coords(dpy.screen().root, 0, 0)
    return -position.x, -position.y


def visible_frame_corner(dpy, window):
    """Where the window's frame, as the user sees it, begins on the screen.
    Weston's window manager draws the frame inside a larger X window that also
    holds an invisible shadow margin (WESTON_SHADOW_MARGIN) on every side."""
    root = dpy.screen().root
    while True:
        parent = window.query_tree().parent
        if parent == root:
            break
        window = parent
    geometry = window.get_geometry()
    return geometry.x + WESTON_SHADOW_MARGIN, geometry.y + WESTON_SHADOW_MARGIN


def click(dpy, x, y):
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(dpy, X.MotionNotify, x=x, y=y)
    dpy.sync()
    time.sleep(0.1)
    xtest.fake_input(dpy, X.ButtonPress, 1)
    dpy.sync()
    time.sleep(0.05)
    xtest.fake_input(dpy, X.ButtonRelease, 1)
    dpy.sync()


# --------------------------------------------------------------------------
# AT-SPI: where the controls are, and what the score field says.

MAIN_SHEET = "Деление на 2"   # the accessible name of Form1's window


def find_accessible(pyatspi, name, roles):
    """The first accessible named name with one of roles in the main sheet's
    frame (the frame itself included)."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in safe(lambda: list(desktop), []) or []:
        for frame in safe(lambda: list(app), []) or []:
            if frame is None or safe(lambda: frame.name) != MAIN_SHEET:
                continue
            stack = [frame]
            while stack:
                node = stack.pop()
                if node is None:
                    continue
                if safe(lambda: node.name) == name and safe(node.getRole) in roles:
                    return node
                stack.extend(safe(lambda: list(node), []) or [])
    return None


def on_screen(pyatspi, node, frame, client):
    """The centre of node on the X screen. The toolkit reports extents in its own
    idea of where the window is, which under Weston's window manager is off by
    the frame's border; node's place relative to its window (frame, whose
    extents are the client area) is exact, and the client area's place on the
    screen comes from X."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    origin = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (client[0] + extents.x - origin.x + extents.width // 2,
            client[1] + extents.y - origin.y + extents.height // 2)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


# --------------------------------------------------------------------------

def run(program, session):
    import smoke_x11   # needs python3-xlib, which check_prerequisites() has found
    display_name = session.start_compositor()
    session.start_buses()
    program_log = os.path.join(session.scratch, "program.log")
    env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    with open(program_log, "wb") as log:
        child = session.start([program], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    from Xlib import display
    import pyatspi
    dpy = display.Display(display_name)
    try:
        def form1():
            if child.poll() is not None:
                raise Failure("the program ended with status %s before Form1 appeared" % child.returncode)
            return smoke_x11.find_window(dpy, "Form1")
        try:
            window = wait_for(form1, "Form1 on the Xwayland display %s" % display_name)
        except Failure as failure:
            with open(program_log, errors="replace") as log:
                raise Failure("%s (so Qt's xcb backend was not chosen?); program output:\n%s"
                              % (failure, log.read()[-2000:]))
        print("Form1 is an X window on the Xwayland display %s: the xcb backend was chosen" % display_name)
        corner = wait_for(lambda: visible_frame_corner(dpy, window) == DESIGNED_CORNER and DESIGNED_CORNER,
                          "Form1's frame at %s, last seen at %s"
                          % (DESIGNED_CORNER, visible_frame_corner(dpy, window)), timeout=10)
        print("Form1 placed at %d, %d" % corner)

        def accessible(name, roles):
            def look():
                pump_events()
                return find_accessible(pyatspi, name, roles)
            return wait_for(look, "%r on the accessibility bus" % name)
        check = accessible("Проверить", {pyatspi.ROLE_PUSH_BUTTON})
        score = accessible("Баллы", {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY})
        if text_of(score) != "":
            raise Failure("the score field is not empty at start: %r" % text_of(score))
        frame = accessible(MAIN_SHEET, {pyatspi.ROLE_FRAME})
        click(dpy, *on_screen(pyatspi, check, frame, client_corner(dpy, window)))
        wait_for(lambda: text_of(score) == "3", "score 3 after a click on Проверить, last seen %r"
                 % text_of(score), timeout=10)
        print("a click on Проверить with every answer empty gave the score 3")

        leave = accessible("Выход", {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU})
        click(dpy, *on_screen(pyatspi, leave, frame, client_corner(dpy, window)))
        try:
            status = child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within 10 s of a click on Выход")
        if status != 0:
            raise Failure("the program ended with status %d after Выход" % status)
        print("a click on Выход ended the program with status 0")
    finally:
        dpy.close()


def main():
    if len(sys.argv) != 2:
        print("usage: %s PROGRAM" % os.path.basename(sys.argv[0]))
        return 1
    program = os.path.abspath(sys.argv[1])
    check_prerequisites()

    stop_on_signals(OVERALL)
    become_subreaper()
    session = Session()
    try:
        run(program, session)
        return 0
    except (Failure, Stop) as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        signal.alarm(0)
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(signum, signal.SIG_IGN)
        session.stop_all()


if __name__ == "__main__":
    sys.exit(main())
