#!/usr/bin/python3
"""Reads the main sheet through AT-SPI, from outside the program, as a screen
reader would, and fails unless its window, its controls and its menu entries
carry their accessible names. It also listens to every accessibility event
the program sends, as a screen reader does, and fails if a hidden sheet sends
any, or if the settled main sheet keeps sending them (a ticking title must not
reach a screen reader).

Usage: accessibility_atspi.py PROGRAM

Exit status: 0 when every check passes, 1 when one fails (with what was missing
and every name and role that was found), 77 (skipped) when a prerequisite is
missing: xvfb-run, dbus-daemon, /usr/libexec/at-spi-bus-launcher or pyatspi
(Debian: xvfb at-spi2-core dbus python3-pyatspi). Run it with Debian's
/usr/bin/python3, the only Python that has pyatspi.

Everything runs privately, so a developer's own desktop is never touched: the
script re-runs itself under its own Xvfb (always, not only when DISPLAY is
unset: the bus launcher writes the accessibility bus's address onto the X
root window, which on a real desktop would redirect its screen reader), starts
its own session bus and at-spi-bus-launcher on it, and starts the program with
accessibility forced on. Its Xvfb runs with -noreset: the launcher's brief X
connection would otherwise, on closing, make Xvfb reset, which drops the root
window's AT_SPI_BUS property and refuses the program's connection for a
moment (about one run in five failed that way). AT_SPI_BUS_ADDRESS is
deliberately left unset: Qt 6.4 given that address directly may never appear
in the tree; it finds the bus through org.a11y.Bus on the session bus instead. Everything it started is
killed at the end, on failure too.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
XVFB_MARK = "DIVISION_TABLE_ATSPI_UNDER_XVFB"   # set by the re-run under our own Xvfb
TOKEN_VAR = "DIVISION_TABLE_ATSPI_RUN"          # marks every process this run starts
APP_WAIT = 20.0      # seconds to wait for the program's main frame to appear
SETTLE_WAIT = 5.0    # then seconds to let the tree fill before judging it
CALM_WAIT = 1.5      # start-up is over once no event has come for this long ...
CALM_LIMIT = 8.0     # ... or this long after the names were judged
TICK_WATCH = 3.5     # seconds of titles ticking in which no event may come
OVERALL = 45         # hard limit on the inner run, seconds (CTest TIMEOUT: 90)

FRAME_NAME = "Деление на 2"     # the main sheet's window, whose caption is "Form1"
MENU_NAMES = ["Деление на %d" % divisor for divisor in range(2, 10)] + ["Выход"]
ANSWER_NAMES = ["%d разделить на 2" % dividend for dividend in (12, 4, 10, 18, 14, 8, 16, 6)]
DIVIDEND_NAMES = ["Делимое, строка %d" % i for i in range(1, 9)]
DIVISOR_NAMES = ["Делитель, строка %d" % i for i in range(1, 9)]
SCORE_NAME = "Баллы"
BUTTON_NAMES = ["Проверить", "Очистить"]
PICTURE_NAME = "Картинка"


def become_subreaper():
    """Orphans of what this script starts (the accessibility bus's dbus-daemon,
    at-spi2-registryd, xvfb-run's Xvfb) become its children rather than init's,
    so that it can reap them: a container's init may leave them as zombies."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)   # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def reap_orphans(patience=2.0):
    deadline = time.monotonic() + patience
    while True:
        try:
            pid, _status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return                      # no children left
        if pid == 0:
            if time.monotonic() >= deadline:
                return
            time.sleep(0.05)


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def check_prerequisites():
    for tool in ("xvfb-run", "dbus-daemon"):
        if not shutil.which(tool):
            skip(tool + " not installed")
    if not os.access(LAUNCHER, os.X_OK):
        skip(LAUNCHER + " not installed (Debian package at-spi2-core)")
    try:
        import pyatspi  # noqa: F401  (only imported; it connects on first use)
    except Exception as error:  # ImportError, or gi's ValueError for a missing typelib
        skip("import pyatspi failed (%s: %s); run with /usr/bin/python3 and install python3-pyatspi"
             % (type(error).__name__, error))


# --------------------------------------------------------------------------
# Outer run: start the inner run on a private X server and pass on its status.

def run_under_xvfb(script, arguments, mark=XVFB_MARK, limit=OVERALL):
    """Runs `script arguments` again under its own Xvfb, with `mark` set in its
    environment, and returns its exit status; gives up `limit` + 15 s later."""
    env = dict(os.environ, **{mark: "1"})
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset",
               sys.executable, script] + list(arguments)
    become_subreaper()
    child = subprocess.Popen(command, env=env, start_new_session=True)

    def forward(signum, _frame):
        try:
            os.killpg(child.pid, signal.SIGTERM)   # xvfb-run, its Xvfb and the inner run
        except ProcessLookupError:
            pass
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, forward)
    try:
        status = child.wait(timeout=limit + 15)
    except subprocess.TimeoutExpired:
        print("FAIL: the run under xvfb-run did not end within %d s" % (limit + 15))
        forward(signal.SIGTERM, None)
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
        status = 1
    reap_orphans()
    if status < 0:
        print("FAIL: xvfb-run was ended by signal %d" % -status)
        return 1
    return status


# --------------------------------------------------------------------------
# Inner run: private session bus, accessibility bus, program, checks.

class Stop(Exception):
    """Raised by a signal or the overall alarm, so that cleanup still runs."""


def stop_on_signals(limit):
    """From now on a terminating signal, or `limit` seconds passing, raises Stop."""
    def stop(signum, _frame):
        if signum == signal.SIGALRM:
            raise Stop("the run did not finish within its limit of %d s" % limit)
        raise Stop("stopped by signal %d" % signum)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(signum, stop)
    signal.alarm(limit)


class Run:
    def __init__(self, program):
        self.program = program
        self.token = uuid.uuid4().hex
        self.scratch = tempfile.mkdtemp(prefix="atspi-test-")
        self.children = []          # Popen objects, each leading its own process group
        self.program_process = None
        self.program_log = os.path.join(self.scratch, "program.log")

    # -- processes --------------------------------------------------------

    def start(self, command, env, **kwargs):
        process = subprocess.Popen(command, env=env, start_new_session=True, **kwargs)
        self.children.append(process)
        return process

    def stop_all(self):
        """Kills, by process id, every process this run started: its direct
        children's process groups, then anything they spawned in turn (the
        accessibility bus's dbus-daemon, at-spi2-registryd), found by the token
        this run put in their environment."""
        for process in reversed(self.children):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 3
        for process in self.children:
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
        for signum in (signal.SIGTERM, signal.SIGKILL):
            stragglers = self.marked_processes()
            for pid in stragglers:
                try:
                    os.kill(pid, signum)
                except ProcessLookupError:
                    pass
            if stragglers and signum == signal.SIGTERM:
                time.sleep(0.5)
        reap_orphans()
        for process in self.children:
            if process.stdout:
                process.stdout.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def marked_processes(self):
        marker = ("%s=%s" % (TOKEN_VAR, self.token)).encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if marker in environ.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    # -- set-up -----------------------------------------------------------

    def start_buses(self):
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ[TOKEN_VAR] = self.token
        os.environ["XDG_RUNTIME_DIR"] = runtime         # sockets stay in our scratch directory
        os.environ["GSETTINGS_BACKEND"] = "memory"      # the launcher reads settings; write none
        for stale in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID"):
            os.environ.pop(stale, None)

        socket = os.path.join(self.scratch, "session-bus")
        bus_log = os.path.join(self.scratch, "dbus-daemon.log")
        with open(bus_log, "wb") as log:   # as root in a container it warns about its fd limit
            bus = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                              "--address=unix:path=" + socket, "--print-address=1"],
                             env=dict(os.environ), stdout=subprocess.PIPE, stderr=log)
        address = bus.stdout.readline().decode().strip()   # printed once it listens
        if not address:
            with open(bus_log, errors="replace") as log:
                raise RuntimeError("the private dbus-daemon did not start (exit status %s): %s"
                                   % (bus.wait(), log.read().strip()))
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

        self.start([LAUNCHER, "--launch-immediately"], env=dict(os.environ),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.wait_for_accessibility_bus(address)

    def wait_for_accessibility_bus(self, address):
        """Waits until org.a11y.Bus on the session bus hands out an address, so
        that the program, asking the same, finds the bus the launcher started."""
        from gi.repository import Gio, GLib
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        deadline = time.monotonic() + 10
        last_error = "no answer"
        while time.monotonic() < deadline:
            try:
                owned = connection.call_sync(
                    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)),
                    GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
                if owned:
                    a11y = connection.call_sync(
                        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
                    if a11y:
                        connection.close_sync(None)
                        return a11y
                    last_error = "org.a11y.Bus gave an empty address"
                else:
                    last_error = "nobody owns org.a11y.Bus"
            except GLib.Error as error:
                last_error = error.message
            time.sleep(0.1)
        raise RuntimeError("the accessibility bus did not come up: " + last_error)

    def start_program(self):
        env = dict(os.environ,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1",
                   QT_QPA_PLATFORM="xcb")
        with open(self.program_log, "wb") as log:
            self.program_process = self.start([self.program], env=env, stdin=subprocess.DEVNULL,
                                              stdout=log, stderr=subprocess.STDOUT)

    def program_output(self):
        try:
            with open(self.program_log, "rb") as log:
                text = log.read().decode(errors="replace").strip()
        except OSError:
            return ""
        lines = text.splitlines()
        return "\n".join(lines[-30:]) or "  (none)"


# --------------------------------------------------------------------------
# Reading the tree.

def pump_events():
    """Lets libatspi handle queued D-Bus signals (applications joining the
    desktop, children added), which it only does from the GLib main loop."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def safe(getter, default=None):
    try:
        return getter()
    except Exception:
        return default


def find_frame(pyatspi):
    """The main sheet's accessible frame (FRAME_NAME) of any application on the desktop, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in safe(lambda: list(desktop), []) or []:
        if app is None:
            continue
        for window in safe(lambda: list(app), []) or []:
            if window is None:
                continue
            if safe(window.getRole) == pyatspi.ROLE_FRAME and safe(lambda: window.name) == FRAME_NAME:
                return app, window
    return None


def walk(root, limit=5000):
    """Every accessible under root (root included), depth first, each once."""
    seen = set()
    stack = [root]
    found = []
    while stack and len(found) < limit:
        node = stack.pop()
        if node is None:
            continue
        key = safe(lambda: node.path)   # unique within the one application walked
        if key is not None:
            if key in seen:
                continue
            seen.add(key)
        found.append(node)
        count = safe(lambda: node.childCount, 0) or 0
        for index in reversed(range(count)):
            stack.append(safe(lambda: node.getChildAtIndex(index)))
    return found


def describe(pyatspi, node):
    states = safe(lambda: node.getState(), None)

    def has(state):
        return bool(states is not None and safe(lambda: states.contains(state), False))
    # Qt 6.4 marks every line edit EDITABLE and a read-only one READ_ONLY as well.
    return {
        "name": safe(lambda: node.name, "") or "",
        "description": safe(lambda: node.description, "") or "",
        "role": safe(node.getRole),
        "role_name": safe(node.getRoleName, "?") or "?",
        "editable": has(pyatspi.STATE_EDITABLE) and not has(pyatspi.STATE_READ_ONLY),
        "read_only": has(pyatspi.STATE_READ_ONLY),
    }


def judge(pyatspi, nodes):
    """What is missing, as a list of sentences (empty when all is well)."""
    text_roles = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
    by_name = {}
    for node in nodes:
        by_name.setdefault(node["name"], []).append(node)

    def with_name(name):
        return by_name.get(name, [])

    missing = []
    for name in ANSWER_NAMES:
        candidates = with_name(name)
        if not any(n["role"] in text_roles and n["editable"] for n in candidates):
            missing.append("editable answer field (role text/entry, editable, not read-only) named %r%s"
                           % (name, seen_as(candidates)))
    for name in DIVIDEND_NAMES + DIVISOR_NAMES + [SCORE_NAME]:
        candidates = with_name(name)
        if not any(n["role"] in text_roles for n in candidates):
            missing.append("field (role text/entry) named %r%s" % (name, seen_as(candidates)))
    for name in BUTTON_NAMES:
        candidates = with_name(name)
        if not any(n["role"] == pyatspi.ROLE_PUSH_BUTTON for n in candidates):
            missing.append("push button named %r%s" % (name, seen_as(candidates)))
    for name in MENU_NAMES:
        candidates = with_name(name)
        if not any(n["role"] == pyatspi.ROLE_MENU_ITEM for n in candidates):
            missing.append("menu item named %r%s" % (name, seen_as(candidates)))
    pictures = [n for n in with_name(PICTURE_NAME) if n["role"] == pyatspi.ROLE_IMAGE]
    if not any(n["description"].strip() for n in pictures):
        what = "image (role image) named %r with a non-empty description" % PICTURE_NAME
        if pictures:
            what += " (found %d such image(s), every description empty)" % len(pictures)
        else:
            what += seen_as(with_name(PICTURE_NAME))
        missing.append(what)
    return missing


def seen_as(candidates):
    if not candidates:
        return ""
    return " (that name found only as: %s)" % ", ".join(
        "%s%s" % (n["role_name"], ", editable" if n["editable"] else ", read-only" if n["read_only"] else "")
        for n in candidates)


def listing(nodes):
    lines = []
    for n in nodes:
        line = "  %-14s %r" % (n["role_name"], n["name"])
        if n["editable"]:
            line += " [editable]"
        elif n["read_only"]:
            line += " [read-only]"
        if n["description"]:
            line += " description=%r" % n["description"]
        lines.append(line)
    return "\n".join(lines)


class EventLog:
    """Every accessibility event on the bus, with the name of the window its
    source lies in, as a screen reader listening to everything would get it."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.events = []    # (monotonic time, event type, window name)
        pyatspi.Registry.registerEventListener(self.record, "object:", "window:", "focus:")

    def record(self, event):
        self.events.append((time.monotonic(), str(event.type), self.window_of(event.source)))

    def window_of(self, node):
        pyatspi = self.pyatspi
        for _ in range(40):
            if node is None:
                return "?"
            role = safe(node.getRole)
            if role in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG):
                return safe(lambda: node.name, "?") or "?"
            if role == pyatspi.ROLE_APPLICATION:
                return "(application)"
            node = safe(lambda: node.parent)
        return "?"

    def since(self, moment):
        return [e for e in self.events if e[0] >= moment]

    def wait_for_calm(self):
        """Pumps events until none has come for CALM_WAIT seconds (or CALM_LIMIT passed)."""
        limit = time.monotonic() + CALM_LIMIT
        while time.monotonic() < limit:
            pump_events()
            last = self.events[-1][0] if self.events else 0
            if time.monotonic() - last >= CALM_WAIT:
                return
            time.sleep(0.1)

    @staticmethod
    def summary(events):
        counts = {}
        for _moment, kind, window in events:
            key = "%s from %s" % (kind, window)
            counts[key] = counts.get(key, 0) + 1
        return "\n".join("  %4d  %s" % (n, key) for key, n in sorted(counts.items(), key=lambda kv: -kv[1]))


def judge_events(log):
    """Start-up events from hidden sheets, and events while the titles tick."""
    log.wait_for_calm()
    startup = list(log.events)
    print("start-up sent %d accessibility events:\n%s" % (len(startup), EventLog.summary(startup) or "  none"))
    watch_from = time.monotonic()
    while time.monotonic() - watch_from < TICK_WATCH:
        pump_events()
        time.sleep(0.1)
    ticking = log.since(watch_from)
    problems = []
    hidden = [e for e in log.events if e[2] not in (FRAME_NAME, "(application)", "?")]
    if hidden:
        problems.append("%d events came from windows that are not showing:\n%s"
                        % (len(hidden), EventLog.summary(hidden)))
    if ticking:
        problems.append("%d events came in %.1f s of a settled sheet whose titles only tick:\n%s"
                        % (len(ticking), TICK_WATCH, EventLog.summary(ticking)))
    return problems


def inspect(run, log):
    import pyatspi

    deadline = time.monotonic() + APP_WAIT
    located = None
    while time.monotonic() < deadline:
        if run.program_process.poll() is not None:
            print("FAIL: %s exited with status %d before its %r frame appeared on the accessibility bus"
                  % (run.program, run.program_process.returncode, FRAME_NAME))
            print("program output:\n" + run.program_output())
            return 1
        pump_events()
        located = find_frame(pyatspi)
        if located:
            break
        time.sleep(0.25)
    if not located:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = []
        for app in safe(lambda: list(desktop), []) or []:
            windows = ["%s %r" % (safe(w.getRoleName, "?"), safe(lambda: w.name, ""))
                       for w in (safe(lambda: list(app), []) or []) if w is not None]
            apps.append("  %r: %s" % (safe(lambda: app.name, "?"), ", ".join(windows) or "no windows"))
        print("FAIL: no application with a frame named %r appeared on the accessibility bus within %g s"
              % (FRAME_NAME, APP_WAIT))
        print("applications on the desktop:\n" + ("\n".join(apps) or "  none"))
        print("program output:\n" + run.program_output())
        return 1

    app, frame = located
    print("found %r frame of application %r" % (FRAME_NAME, safe(lambda: app.name, "?")))
    # The tree may still be filling in; look again until all is there or time is up.
    settle = time.monotonic() + SETTLE_WAIT
    while True:
        pump_events()
        safe(lambda: frame.clear_cache())
        nodes = [describe(pyatspi, node) for node in walk(frame)]
        missing = judge(pyatspi, nodes)
        if not missing or time.monotonic() >= settle:
            break
        time.sleep(0.5)

    if missing:
        print("FAIL: the %r frame (%d accessible objects) lacks:" % (FRAME_NAME, len(nodes)))
        for what in missing:
            print("  - " + what)
        print("what the frame exposes (role, name):\n" + listing(nodes))
        return 1
    print("PASS: %d answer fields, %d dividend and %d divisor fields, %r, %s, the picture %r "
          "(with a description) and %d menu entries are all exposed by name over AT-SPI"
          % (len(ANSWER_NAMES), len(DIVIDEND_NAMES), len(DIVISOR_NAMES), SCORE_NAME,
             " and ".join(repr(b) for b in BUTTON_NAMES), PICTURE_NAME, len(MENU_NAMES)))

    problems = judge_events(log)
    if problems:
        for problem in problems:
            print("FAIL: " + problem)
        return 1
    print("PASS: no event from a hidden sheet, none in %.1f s of ticking titles" % TICK_WATCH)
    return 0


def inner(program):
    stop_on_signals(OVERALL)
    become_subreaper()
    run = Run(program)
    try:
        run.start_buses()
        import pyatspi
        log = EventLog(pyatspi)     # listening before the program starts, as a screen reader would be
        run.start_program()
        return inspect(run, log)
    except Stop as reason:
        print("FAIL: %s" % reason)
        return 1
    except RuntimeError as error:
        print("FAIL: " + str(error))
        return 1
    finally:
        signal.alarm(0)
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(signum, signal.SIG_IGN)   # let the cleanup finish
        run.stop_all()


def main():
    if len(sys.argv) != 2:
        print("usage: %s PROGRAM" % os.path.basename(sys.argv[0]))
        return 1
    program = os.path.abspath(sys.argv[1])
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        print("FAIL: %s is not an executable file" % program)
        return 1
    check_prerequisites()
    if os.environ.get(XVFB_MARK) != "1" or not os.environ.get("DISPLAY"):
        return run_under_xvfb(os.path.abspath(__file__), [program])
    return inner(program)


if __name__ == "__main__":
    sys.exit(main())
