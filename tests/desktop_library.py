#!/usr/bin/python3
"""The desktop-session library (tests/desktop) itself, ending a session that
goes wrong. Each case runs a test of its own in a child process, with the real
program in a session, breaks that test in its middle, and then checks, from
outside, what the test reported and that no process of its session is left
(found by the session's token in /proc/*/environ, children or not):

  signal           a session with the buses, Weston (and its Xwayland) and a
                   Wine prefix with a Wine program running (wineserver and
                   Wine's services) gets SIGTERM while the test is in the middle
                   of an accessibility call, inside a catch of every Exception
                   (the program is stopped, so each call blocks until it times
                   out): the test ends with "stopped by signal 15";
  x_server_killed  the session's X server is killed in the middle of the test,
                   which then fails on its own: that failure is what it reports,
                   with no error from closing the X connection after it, and the
                   scratch folder is gone;
  time_limit       the session's time limit runs out during such a blocking
                   call: the test reports it and has ended within the session's
                   ending budget (desktop/limits.py).

Usage: desktop_library.py CASE PROGRAM SCRATCH_DIR
Exit status 0 pass, 1 fail, 77 skipped when the session cannot run here (its
test says why)."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, run_test, wait_for  # noqa: E402
from desktop.atspi import find_frame, pump_events, safe  # noqa: E402
from desktop.limits import ENDING, WINE_ENDING  # noqa: E402
from desktop.outcome import SKIPPED  # noqa: E402
from desktop.processes import marked  # noqa: E402
from desktop.wine import Wine  # noqa: E402

TIME_LIMIT = 150             # seconds for the whole run, the broken test's ending included
CHILD_LIMIT = 12             # the time_limit case's session limit, seconds
MAIN_SHEET = "Деление на 2"
ACCESSIBLE = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}


# --------------------------------------------------------------------------
# The tests that are broken in their middle, each run in a child process.

def say(*words):
    print(*words, flush=True)


def frozen_frame(session, program):
    """The program's main frame on the accessibility bus, the program then
    stopped (SIGSTOP): every call to it blocks until libatspi gives up."""
    from gi.repository import Atspi
    child = session.start_program([program], env=dict(session.env, **ACCESSIBLE))

    def look():
        session.ended_early(child, "before its main sheet appeared")
        pump_events()
        return find_frame(MAIN_SHEET)
    _app, frame = wait_for(look, "%r on the accessibility bus" % MAIN_SHEET, timeout=30)
    # A call blocks a second, not the fifteen libatspi allows a newly started program.
    Atspi.set_timeout(1000, 1000)
    os.kill(child.pid, signal.SIGSTOP)
    return frame


def block_in_accessibility_calls(frame):
    """What a test looking at a program that hangs does: ask it, again and
    again, with whatever goes wrong caught (atspi.safe)."""
    import pyatspi
    say("calling")
    while True:
        safe(lambda: frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def signalled(program, scratch):
    wine = Wine(os.path.join(scratch, "wine-prefix-library"))
    with Session(display="weston", buses=True, wine=wine, limit=TIME_LIMIT) as session:
        say("token", session.processes.token)
        session.start(["wine", "notepad"], env=session.wine.env, stdin=subprocess.DEVNULL,
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: wine_server(names(session.processes.marked())), "wineserver", timeout=60)
        frame = frozen_frame(session, program)
        say("running", " ".join(sorted(names(session.processes.marked()))))
        block_in_accessibility_calls(frame)


def x_server_killed(program, _scratch):
    from Xlib.error import ConnectionClosedError
    with Session(display="xvfb", buses=True, limit=60) as session:
        say("token", session.processes.token)
        say("scratch", session.scratch)
        child = session.start_program([program], env=dict(session.env, QT_QPA_PLATFORM="xcb", **ACCESSIBLE))
        session.windows.wait("Form1", check=lambda: session.ended_early(child, "before Form1 appeared"))
        server = [pid for pid in session.processes.marked() if names([pid]) == ["Xvfb"]]
        say("running", " ".join(sorted(names(session.processes.marked()))))
        os.kill(server[0], signal.SIGKILL)
        try:
            session.windows.names()
        except ConnectionClosedError:
            raise Failure("the screen went away under the test")
        raise Failure("the X server answered after it was killed")


def time_limit(program, _scratch):
    with Session(display="xvfb", buses=True, limit=CHILD_LIMIT) as session:
        say("token", session.processes.token)
        say("started", time.monotonic())
        block_in_accessibility_calls(frozen_frame(session, program))


CASES = {"signal": signalled, "x_server_killed": x_server_killed, "time_limit": time_limit}


# --------------------------------------------------------------------------
# Watching them from outside.

def names(pids):
    found = []
    for pid in pids:
        try:
            with open("/proc/%d/comm" % pid) as comm:
                found.append(comm.read().strip())
        except OSError:
            pass
    return found


def wine_server(names):
    return any(name.startswith("wineserver") for name in names)   # wineserver64 on Debian 12


class Child:
    """The broken test, run as `desktop_library.py --child CASE PROGRAM SCRATCH`."""

    def __init__(self, case, program, scratch):
        os.makedirs(scratch, exist_ok=True)
        self.log = os.path.join(scratch, "library-%s.log" % case)
        with open(self.log, "wb") as out:
            self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--child", case, program,
                                             scratch], stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        self.token = None

    def output(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    def line(self, word, timeout):
        """The rest of the child's first line that starts with `word`."""
        def said():
            if self.process.poll() is not None:
                self.skip_or_fail("before it said %r" % word)
            for line in self.output().splitlines():
                if line.startswith(word + " ") or line == word:
                    return line[len(word):].strip() or True
            return None
        return wait_for(said, lambda: "the broken test to say %r; it said:\n%s" % (word, self.output()), timeout)

    def skip_or_fail(self, when):
        if self.process.returncode == SKIPPED:
            print(self.output().strip(), flush=True)
            sys.exit(SKIPPED)
        raise Failure("the broken test ended with status %s %s:\n%s" % (self.process.returncode, when, self.output()))

    def end(self, timeout, what):
        """Its exit status once it has ended, within `timeout` seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the broken test had not ended %g s after %s:\n%s" % (timeout, what, self.output()))

    def left_behind(self):
        """What of its session still runs; it is ended here, so as to leave the machine clean."""
        pids = marked(self.token) if self.token else []
        left = ["%d %s" % (pid, name) for pid, name in zip(pids, names(pids))]
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        return left


def expect(child, status, message, checks):
    output = child.output()
    print(output.rstrip(), flush=True)
    problems = [] if status == 1 and "FAIL: " + message in output else [
        "the broken test ended with status %s, not 1 with \"FAIL: %s\"" % (status, message)]
    problems += [what for ok, what in checks if not ok]
    left = child.left_behind()
    if left:
        problems.append("left running after the session ended: %s" % ", ".join(left))
    if problems:
        raise Failure("\n".join(problems))


def watch(case, program, scratch):
    child = Child(case, program, scratch)
    try:
        child.token = child.line("token", timeout=90)
        if case == "signal":
            running = child.line("running", timeout=120).split()
            child.line("calling", timeout=30)
            time.sleep(1.5)                      # well inside the blocking calls
            sent = time.monotonic()
            child.process.send_signal(signal.SIGTERM)
            status = child.end(ENDING + WINE_ENDING, "SIGTERM")
            took = time.monotonic() - sent
            expect(child, status, "stopped by signal 15", [
                (all(name in running for name in ("dbus-daemon", "at-spi2-registr", "Xwayland")) and wine_server(running),
                 "the session ran without the processes it should end: %s" % running)])
            print("PASS: SIGTERM in an accessibility call; the session (%s) ended in %.1f s, nothing left"
                  % (", ".join(running), took))
        elif case == "x_server_killed":
            scratch_folder = child.line("scratch", timeout=30)
            status = child.end(60 + ENDING, "the X server was killed")
            output = child.output()
            expect(child, status, "the screen went away under the test", [
                ("did not end cleanly" not in output and "Traceback" not in output,
                 "an error of the ending was reported beside the test's own failure"),
                (not os.path.exists(scratch_folder), "the scratch folder %s is left" % scratch_folder)])
            print("PASS: the X server killed; the test's own failure reported, nothing left")
        else:
            started = float(child.line("started", timeout=60))
            child.line("calling", timeout=CHILD_LIMIT)
            status = child.end(CHILD_LIMIT + ENDING + 5, "its time limit")
            took = time.monotonic() - started - CHILD_LIMIT
            expect(child, status, "the run did not finish within its limit of %d s" % CHILD_LIMIT, [
                (took <= ENDING, "the test ended %.1f s after its limit, beyond its ending budget of %d s"
                 % (took, ENDING))])
            print("PASS: the time limit in a blocking call; the test ended %.1f s after it (budget %d s)"
                  % (took, ENDING))
    finally:
        if child.process.poll() is None:
            child.process.kill()
            child.process.wait()
        child.left_behind()


def main(arguments):
    if arguments[:1] == ["--child"]:
        return run_test(CASES[arguments[1]], *arguments[2:4])
    if len(arguments) != 3 or arguments[0] not in CASES:
        sys.exit("usage: %s %s PROGRAM SCRATCH_DIR" % (os.path.basename(sys.argv[0]), "|".join(CASES)))
    return run_test(watch, arguments[0], os.path.abspath(arguments[1]), os.path.abspath(arguments[2]))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
