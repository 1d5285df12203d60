"""A private desktop session for the tests that use the real program from
outside, as a person (or a screen reader) does.

    from desktop import Session, run_test

    TIME_LIMIT = 60   # seconds; CTest's TIMEOUT adds the ending's (desktop_test.cmake)

    def test(program):
        with Session(display="xvfb", wm="openbox", buses=True, limit=TIME_LIMIT) as session:
            child = session.start([program], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
            form1 = session.windows.wait("Form1")
            ...

    sys.exit(run_test(test, sys.argv[1]))

The session starts only what the test asks for and ends every process it
started, on a failure, at its time limit and on a signal too. A missing tool
skips the test with the reason (exit status 77). Each part is a module here:
display (Xvfb, a window manager), weston, buses, wine, screen_reader (Orca),
windows (finding them), input, screen, atspi (reading the accessibility tree),
waiting, logs, outcome (failing and skipping), limits (the ending's budget)
and processes."""
from .outcome import Failure, Stop, require_modules, require_tools, run_test, skip
from .session import Session
from .waiting import ended_early, poll, wait_for

__all__ = ["Failure", "Session", "Stop", "ended_early", "poll", "require_modules", "require_tools", "run_test",
           "skip", "wait_for"]
