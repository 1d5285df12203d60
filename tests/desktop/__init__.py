"""A private desktop session for the tests that use the real program from
outside, as a person (or a screen reader) does.

    from desktop import Session, run_test

    def test(program):
        with Session(display="xvfb", wm="openbox", buses=True, limit=60) as session:
            child = session.start([program], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
            form1 = session.windows.wait("Form1")
            ...

    sys.exit(run_test(test, sys.argv[1]))

The session starts only what the test asks for and ends every process it
started, on a failure, at its time limit and on a signal too. A missing tool
skips the test with the reason (exit status 77). Each part is a module here:
display (Xvfb, a window manager), weston, buses, wine, screen_reader (Orca),
windows (finding them), input, screen, atspi (reading the accessibility tree),
waiting, outcome (failing and skipping) and processes."""
from .outcome import Failure, Stop, require_modules, require_tools, run_test, skip
from .session import Session
from .waiting import wait_for

__all__ = ["Failure", "Session", "Stop", "require_modules", "require_tools", "run_test", "skip", "wait_for"]
