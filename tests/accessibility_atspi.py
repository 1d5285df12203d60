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
missing (Debian: xvfb at-spi2-core dbus python3-pyatspi python3-xlib). Run it
with Debian's /usr/bin/python3, the only Python that has pyatspi.

The session is private (tests/desktop): its own X server, session bus and
accessibility bus, so a developer's own desktop is never touched (the bus
launcher writes the accessibility bus's address onto the X root window, which
on a real desktop would redirect its screen reader); the program runs with
accessibility forced on.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, poll, run_test  # noqa: E402
from desktop.atspi import describe_desktop, find_frame, pump_events, safe, walk  # noqa: E402

APP_WAIT = 20.0      # seconds to wait for the program's main frame to appear
SETTLE_WAIT = 5.0    # then seconds to let the tree fill before judging it
CALM_WAIT = 1.5      # start-up is over once no event has come for this long ...
CALM_LIMIT = 8.0     # ... or this long after the names were judged
TICK_WATCH = 3.5     # seconds of titles ticking in which no event may come
TIME_LIMIT = 60      # seconds for the whole run

FRAME_NAME = "Деление на 2"     # the main sheet's window, whose caption is "Form1"
MENU_NAMES = ["Деление на %d" % divisor for divisor in range(2, 10)] + ["Выход"]
ANSWER_NAMES = ["%d разделить на 2" % dividend for dividend in (12, 4, 10, 18, 14, 8, 16, 6)]
DIVIDEND_NAMES = ["Делимое, строка %d" % i for i in range(1, 9)]
DIVISOR_NAMES = ["Делитель, строка %d" % i for i in range(1, 9)]
SCORE_NAME = "Баллы"
BUTTON_NAMES = ["Проверить", "Очистить"]
PICTURE_NAME = "Картинка"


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
        def calm():
            pump_events()
            return time.monotonic() - (self.events[-1][0] if self.events else 0) >= CALM_WAIT
        poll(calm, CALM_LIMIT)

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


def locate_main_sheet(session, child):
    """(application, frame) of the main sheet once it is on the accessibility bus."""
    def look():
        session.ended_early(child, "before its %r frame appeared on the accessibility bus" % FRAME_NAME)
        pump_events()
        return find_frame(FRAME_NAME)
    located = poll(look, APP_WAIT, interval=0.25)
    if located:
        return located
    raise Failure("no application with a frame named %r appeared on the accessibility bus within %g s\n"
                  "applications on the desktop:\n%s\nprogram output:\n%s"
                  % (FRAME_NAME, APP_WAIT, describe_desktop(), session.output(child)))


def inspect(session, child, log):
    import pyatspi
    app, frame = locate_main_sheet(session, child)
    print("found %r frame of application %r" % (FRAME_NAME, safe(lambda: app.name, "?")))
    # The tree may still be filling in; look again until all is there or time is up.
    seen = {}

    def complete():
        pump_events()
        safe(lambda: frame.clear_cache())
        seen["nodes"] = nodes = [describe(pyatspi, node) for node in walk(frame)]
        seen["missing"] = judge(pyatspi, nodes)
        return not seen["missing"]
    poll(complete, SETTLE_WAIT, interval=0.5)
    nodes, missing = seen["nodes"], seen["missing"]

    if missing:
        raise Failure("the %r frame (%d accessible objects) lacks:\n%s\nwhat the frame exposes (role, name):\n%s"
                      % (FRAME_NAME, len(nodes), "\n".join("  - " + what for what in missing), listing(nodes)))
    print("PASS: %d answer fields, %d dividend and %d divisor fields, %r, %s, the picture %r "
          "(with a description) and %d menu entries are all exposed by name over AT-SPI"
          % (len(ANSWER_NAMES), len(DIVIDEND_NAMES), len(DIVISOR_NAMES), SCORE_NAME,
             " and ".join(repr(b) for b in BUTTON_NAMES), PICTURE_NAME, len(MENU_NAMES)))

    problems = judge_events(log)
    if problems:
        raise Failure("\nFAIL: ".join(problems))
    print("PASS: no event from a hidden sheet, none in %.1f s of ticking titles" % TICK_WATCH)


def test(program):
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        raise Failure("%s is not an executable file" % program)
    with Session(display="xvfb", buses=True, limit=TIME_LIMIT) as session:
        import pyatspi
        log = EventLog(pyatspi)     # listening before the program starts, as a screen reader would be
        child = session.start_program([program], env=dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                                          QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb"))
        inspect(session, child, log)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: %s PROGRAM" % os.path.basename(sys.argv[0]))
    sys.exit(run_test(test, os.path.abspath(sys.argv[1])))
