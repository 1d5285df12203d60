"""The processes a session starts, and ending every one of them.

Each process the session starts leads a process group of its own, and every
process started inside the session carries the session's token in its
environment, so that what they start in turn (the accessibility bus's
dbus-daemon, at-spi2-registryd, Weston's Xwayland, Wine's server) is found
and ended too. The test becomes a child subreaper: orphans of what it started
are handed to it, not to init, and it reaps them (a container's init may leave
them as zombies)."""
import ctypes
import os
import signal
import subprocess
import time
import uuid

TOKEN_VARIABLE = "DIVISION_TABLE_DESKTOP_SESSION"
PR_SET_PDEATHSIG, PR_SET_CHILD_SUBREAPER = 1, 36


def _prctl(option, value):
    try:
        ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def _end_with_the_test():
    """In a started child: it gets SIGTERM should the test be killed outright
    (CTest's time limit sends SIGKILL, which leaves no time for an orderly end)."""
    _prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def reap_orphans(patience=2.0):
    """Waits up to `patience` seconds for the children the test has left."""
    deadline = time.monotonic() + patience
    while True:
        try:
            pid, _status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            if time.monotonic() >= deadline:
                return
            time.sleep(0.05)


class Processes:
    def __init__(self):
        self.token = uuid.uuid4().hex
        self.children = []
        _prctl(PR_SET_CHILD_SUBREAPER, 1)

    def mark(self, environment):
        """`environment` with the session's token: what it starts is found at the end."""
        return dict(environment, **{TOKEN_VARIABLE: self.token})

    def start(self, command, env, **kwargs):
        process = subprocess.Popen(command, env=self.mark(env), start_new_session=True,
                                   preexec_fn=_end_with_the_test, **kwargs)
        self.children.append(process)
        return process

    def stop_all(self):
        """Ends, by process id, every process started: the direct children's
        process groups (the last started first), then anything else that
        carries the token; SIGTERM first, SIGKILL for what is left."""
        for process in reversed(self.children):
            if process.poll() is None:
                self._signal_group(process, signal.SIGTERM)
        deadline = time.monotonic() + 3
        for process in self.children:
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                self._signal_group(process, signal.SIGKILL)
                process.wait()
        for signum in (signal.SIGTERM, signal.SIGKILL):
            stragglers = self.marked()
            for pid in stragglers:
                try:
                    os.kill(pid, signum)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 0.5
            while stragglers and signum == signal.SIGTERM and time.monotonic() < deadline:
                reap_orphans(patience=0)
                time.sleep(0.02)
                stragglers = self.marked()
        reap_orphans()
        for process in self.children:
            for stream in (process.stdin, process.stdout, process.stderr):
                if stream:
                    stream.close()

    @staticmethod
    def _signal_group(process, signum):
        try:
            os.killpg(process.pid, signum)
        except ProcessLookupError:
            pass

    def marked(self):
        """The ids of the running processes that carry the token."""
        marker = ("%s=%s" % (TOKEN_VARIABLE, self.token)).encode()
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
