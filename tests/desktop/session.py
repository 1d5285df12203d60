"""The private session a desktop test runs in: `with Session(...) as session:`."""
import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time

from . import logs
from . import screen_reader as screen_reader_part
from .buses import LAUNCHER, start_buses
from .display import start_window_manager, start_xvfb
from .limits import ENDING, WINE_ENDING
from .outcome import Failure, Stop, require_modules, require_tools
from .processes import TOKEN_VARIABLE, Processes
from .waiting import ended_early
from .weston import start_weston

# What would lead the session's programs to the developer's own desktop.
OUTSIDE = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "AT_SPI_BUS_ADDRESS",
           "DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID", "SPEECHD_ADDRESS")
SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class Session:
    """Starts what the test asks for, in this order, all private to it:

    - display: "xvfb" (an X server), "weston" (headless Weston with Xwayland,
      a Wayland session) or None; session.windows, session.input and
      session.screen look at and drive its X display;
    - wm: a window manager on the X server ("openbox"), or None for a bare one;
    - buses: a D-Bus session bus and the accessibility bus on it;
    - screen_reader: Orca with a recording speech-dispatcher (needs buses);
      what it says is in session.speech;
    - wine: a desktop.wine.Wine for a prefix; session.wine runs programs in it.

    The test process's own environment is the session's while it lasts
    (pyatspi, run here, reads it), and session.env is a copy for programs.
    Every process started ends when the with-block ends, however it ends: a
    terminating signal, or `limit` seconds passing, raise Stop in the test
    (the test's TIME_LIMIT; the ending then takes up to self.ending seconds).
    With keep_logs (or DIVISION_TABLE_KEEP_LOGS) a folder, the session's logs
    (its scratch folder's files and *-logs folders) are copied there at the end."""

    def __init__(self, display="xvfb", wm=None, buses=False, screen_reader=False, wine=None, limit=60,
                 keep_logs=None):
        self.display_kind = display
        self.wm = wm
        self.buses = buses or screen_reader
        self.wants_screen_reader = screen_reader
        self.wine = wine
        self.limit = limit
        self.ending = ENDING + (WINE_ENDING if wine else 0)
        self.keep_logs = keep_logs or os.environ.get("DIVISION_TABLE_KEEP_LOGS")   # for a developer's eyes
        self._x = None
        self.screen_reader = self.speech = None
        self.programs = {}

    # -- what the session needs ------------------------------------------

    def require(self):
        """Skips the test, with the reason, unless this machine has all it needs."""
        if self.display_kind == "xvfb":
            require_tools(("Xvfb", "xvfb"))
        elif self.display_kind == "weston":
            require_tools(("weston", "weston"), ("Xwayland", "xwayland"))
        if self.display_kind:
            require_modules(("Xlib.ext.xtest", "python3-xlib"))
        if self.wm:
            require_tools((self.wm, self.wm))
        if self.buses:
            require_tools(("dbus-daemon", "dbus"), (LAUNCHER, "at-spi2-core"))
            require_modules(("pyatspi", "python3-pyatspi"))
        if self.wants_screen_reader:
            screen_reader_part.require()
        if self.wine:
            require_tools(("wine", "wine"), ("wineserver", "wine"))

    # -- start and end ---------------------------------------------------
    #
    # Each thing the session acquires registers its undo on an ExitStack the
    # moment it is acquired; the undos run in the reverse order, each one even
    # when another fails, and a failing undo is reported after the test's own
    # outcome (a note on its failure), never in its place.

    def __enter__(self):
        self.require()
        self.ending_errors = []
        self._stack = contextlib.ExitStack()
        try:
            self._start()
        except BaseException as error:
            self._end(error)
            raise
        return self

    def __exit__(self, _kind, error, _traceback):
        self._end(error)
        return False

    def undo(self, what, function, *arguments):
        """Registers function(*arguments) to run as the session ends; `what`
        names it should it fail."""
        self._stack.callback(self._run_undo, what, function, arguments)

    def _run_undo(self, what, function, arguments):
        try:
            function(*arguments)
        except Exception as error:   # reported once every undo has run
            self.ending_errors.append("%s: %s: %s" % (what, type(error).__name__, error))

    def _stop(self, signum, _frame):
        if signum == signal.SIGALRM:
            signal.alarm(5)   # again, should this one be caught on its way
            raise Stop("the run did not finish within its limit of %d s" % self.limit)
        raise Stop("stopped by signal %d" % signum)

    def _end(self, error):
        signal.alarm(0)
        for signum in SIGNALS:
            signal.signal(signum, signal.SIG_IGN)   # let the ending finish
        began = time.monotonic()
        self._stack.close()
        took = time.monotonic() - began
        if took > self.ending:   # CTest's TIMEOUT allows no more (limits.py)
            self.ending_errors.append("the ending took %.0f s, beyond its budget of %d s" % (took, self.ending))
        if self.ending_errors:
            report = "the session did not end cleanly:\n" + "\n".join("  " + e for e in self.ending_errors)
            if error is None:
                raise Failure(report)
            error.add_note("and " + report)

    def _start(self):
        handlers = {signum: signal.getsignal(signum) for signum in SIGNALS + (signal.SIGALRM,)}
        self.undo("restoring the signal handlers", restore_handlers, handlers)
        for signum in handlers:
            signal.signal(signum, self._stop)
        self.undo("cancelling the time limit", signal.alarm, 0)
        signal.alarm(self.limit)
        self.undo("restoring the environment", restore_environment, dict(os.environ))
        self.scratch = tempfile.mkdtemp(prefix="desktop-session-")
        self.undo("removing the scratch folder", shutil.rmtree, self.scratch)
        if self.keep_logs:
            self.undo("keeping the logs in " + self.keep_logs, keep_logs, self.scratch, self.keep_logs)
        self.processes = Processes(self.undo)
        self.undo("ending the session's processes", self.processes.end_all)

        for variable in OUTSIDE:
            os.environ.pop(variable, None)
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ.update({TOKEN_VARIABLE: self.processes.token, "XDG_RUNTIME_DIR": runtime,
                           "GSETTINGS_BACKEND": "memory"})   # read settings, write none
        if self.wants_screen_reader:
            self.screen_reader = screen_reader_part.ScreenReader(self.processes, self.scratch)
            self.screen_reader.prepare_home()
            self.screen_reader.start_locale()
        if self.display_kind == "xvfb":
            os.environ.update(DISPLAY=start_xvfb(self.processes, self.env, self.path("xvfb.log")),
                              XDG_SESSION_TYPE="x11")
        elif self.display_kind == "weston":
            socket, x_display = start_weston(self.processes, self.env, self.path("weston.log"))
            os.environ.update(WAYLAND_DISPLAY=socket, DISPLAY=x_display, XDG_SESSION_TYPE="wayland")
        if self.wm:
            start_window_manager(self.processes, self.env, self.wm, self.x)
        if self.buses:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_buses(self.processes, self.env, self.scratch)
        if self.screen_reader:
            self.screen_reader.start_speech_dispatcher()
            self.screen_reader.wait_for_locale()
            self.screen_reader.start_orca()
            self.screen_reader.wait_until_speaking()
            self.speech = self.screen_reader.speech
        if self.wine:
            self.wine.start(self.env, self.undo)

    @property
    def x(self):
        """The session's connection to its X server."""
        return self._connection()

    def __getattr__(self, name):
        # windows, input and screen come with the X connection.
        if name in ("windows", "input", "screen") and self.display_kind:
            self._connection()
            return self.__dict__[name]
        raise AttributeError(name)

    def _connection(self):
        """Made on first use: under Weston the first connection starts
        Xwayland, which may as well happen while the program under test starts."""
        if self._x is None:
            from Xlib import display
            from .input import Input
            from .screen import Screen
            from .windows import Windows
            self._x = display.Display(os.environ["DISPLAY"])
            self.undo("closing the X connection", close_x, self._x)
            self.windows, self.input, self.screen = Windows(self._x), Input(self._x), Screen(self._x)
        return self._x

    # -- for the test ----------------------------------------------------

    @property
    def env(self):
        """The environment for a program in the session."""
        return dict(os.environ)

    def path(self, name):
        """A file in the session's scratch folder, removed at the end."""
        return os.path.join(self.scratch, name)

    def start(self, command, env=None, **kwargs):
        """Starts a process in the session; it ends with the session."""
        return self.processes.start(command, self.env if env is None else env, **kwargs)

    def start_program(self, command, env=None, log="program.log"):
        """Starts the program under test, its output kept in the scratch file `log`."""
        with open(self.path(log), "wb") as output:
            process = self.start(command, env, stdin=subprocess.DEVNULL, stdout=output,
                                 stderr=subprocess.STDOUT)
        self.programs[process.pid] = log
        return process

    def start_and_close(self, command, env=None, window="Form1", timeout=60):
        """Starts a program, waits for its window and closes it as a window
        manager's close box does; returns the window's geometry. Raises
        Failure unless the program then ends with status 0."""
        child = self.start(command, env)
        shown = self.windows.wait(window, timeout=timeout, what="the program's " + window)
        geometry = self.windows.geometry(shown)
        self.windows.close(shown)
        status = child.wait(timeout=20)
        if status != 0:
            raise Failure("%s ended with status %d after its %s was closed" % (command[-1], status, window))
        return geometry

    def output(self, program, lines=30):
        """The last lines `program` (from start_program) has written."""
        return logs.tail(self.path(self.programs[program.pid]), lines, indent="")

    def ended_early(self, program, before):
        """Raises Failure, with its last output, should `program` (from
        start_program) have ended already."""
        ended_early(program, "the program", before, lambda: self.output(program))


def restore_handlers(handlers):
    for signum, handler in handlers.items():
        signal.signal(signum, handler)


def restore_environment(saved):
    os.environ.clear()
    os.environ.update(saved)


def keep_logs(scratch, folder):
    """Copies the scratch folder's files and its *-logs folders into `folder`."""
    os.makedirs(folder, exist_ok=True)
    for entry in os.scandir(scratch):
        target = os.path.join(folder, entry.name)
        if entry.is_file(follow_symlinks=False):
            shutil.copy(entry.path, target)
        elif entry.is_dir(follow_symlinks=False) and entry.name.endswith("-logs"):
            shutil.copytree(entry.path, target, dirs_exist_ok=True)


def close_x(connection):
    """Closes the X connection; one whose server has died (python-xlib raises
    its error again on close) has nothing left to close but its socket."""
    from Xlib.error import ConnectionClosedError
    try:
        connection.close()
    except (ConnectionClosedError, OSError):
        connection.display.socket.close()
