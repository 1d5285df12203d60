"""The processes a session starts, and ending every one of them.

Each process the session starts leads a process group of its own, and every
process started inside the session carries the session's token in its
environment, so that what they start in turn (the accessibility bus's
dbus-daemon, at-spi2-registryd, Weston's Xwayland, Wine's server) is found
and ended too. The test becomes a child subreaper: orphans of what it started
are handed to it, not to init, and it reaps them (a container's init may leave
them as zombies).

Nothing of Python runs between fork and exec (no preexec_fn: the test has
GDBus's threads, and a forked child of a threaded process may only make
async-signal-safe calls): the new session is subprocess's own, and the
"end with the test" signal is set by util-linux's setpriv, which then execs
the command."""
import ctypes
import os
import shutil
import signal
import subprocess
import time
import uuid

from .waiting import poll

TOKEN_VARIABLE = "DIVISION_TABLE_DESKTOP_SESSION"
PR_SET_CHILD_SUBREAPER = 36
# Should the test be killed outright (SIGKILL leaves it no time for an orderly
# end), each process it started gets SIGTERM.
END_WITH_THE_TEST = ["setpriv", "--pdeathsig", "TERM", "--"] if shutil.which("setpriv") else []


def _become_subreaper():
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def reaped():
    """Reaps every child of the test that has ended; true once none is left."""
    while True:
        try:
            pid, _status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return True
        if pid == 0:
            return False


def reap_orphans(patience=2.0):
    """Waits up to `patience` seconds for the children the test has left."""
    poll(reaped, patience, interval=0.05)


def marked(token):
    """The ids of the running processes that carry `token` in their environment."""
    marker = ("%s=%s" % (TOKEN_VARIABLE, token)).encode()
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


def _signal(pid, signum, group=False):
    try:
        (os.killpg if group else os.kill)(pid, signum)
    except (ProcessLookupError, PermissionError):
        pass


class Processes:
    """`undo(what, function, *arguments)` is the session's: each process started
    registers there that it is to be asked to end (the last started first)."""

    def __init__(self, undo):
        self.token = uuid.uuid4().hex
        self.children = []
        self.undo = undo
        _become_subreaper()

    def mark(self, environment):
        """`environment` with the session's token: what it starts is found at the end."""
        return dict(environment, **{TOKEN_VARIABLE: self.token})

    def start(self, command, env, **kwargs):
        process = subprocess.Popen(END_WITH_THE_TEST + list(command), env=self.mark(env),
                                   start_new_session=True, **kwargs)
        self.children.append(process)
        self.undo("asking %s (pid %d) to end" % (os.path.basename(command[0]), process.pid),
                  self.ask_to_end, process)
        return process

    @staticmethod
    def ask_to_end(process):
        if process.poll() is None:
            _signal(process.pid, signal.SIGTERM, group=True)

    def marked(self):
        return marked(self.token)

    def end_all(self, patience=3.0):
        """Ends, by process id, whatever is still running of what was started:
        each direct child's process group, SIGKILL for the groups still there
        after `patience` seconds; then anything else that carries the token,
        SIGTERM first, SIGKILL for what is left."""
        deadline = time.monotonic() + patience
        for process in self.children:
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                _signal(process.pid, signal.SIGKILL, group=True)
                process.wait()
        for signum in (signal.SIGTERM, signal.SIGKILL):
            for pid in self.marked():
                _signal(pid, signum)
            if signum == signal.SIGTERM:
                poll(lambda: not self.marked(), 0.5, interval=0.02)   # a zombie shows no environment
        reap_orphans()
        for process in self.children:
            for stream in (process.stdin, process.stdout, process.stderr):
                if stream:
                    stream.close()
