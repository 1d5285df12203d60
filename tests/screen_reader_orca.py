#!/usr/bin/python3
"""Drives the real program with the keyboard while the real screen reader Orca
runs, and checks what Orca says and shows on its braille line, from start-up
on the main sheet (divisor 2), through the menu to the divisor-5 sheet and
back, to "Выход".

Usage: screen_reader_orca.py PROGRAM [--transcript FILE]

What a child hears, step by step (keyboard only, keys sent through XTEST):
  - at start-up the main sheet by its name, "Деление на 2" (its caption,
    "Form1", means nothing said aloud), and the focused row-1 dividend field;
  - the row-3 dividend field, which shows "10", is read with its whole
    content and without a stray "1 выделен";
  - the row-1 answer field is announced as the problem "12 разделить на 2",
    never as "12 : 2 =" read out as "12 двоеточие 2 равно";
  - "6" in row 1, the other answers empty, Space on "Проверить": the score
    and the verdict are spoken, "4 балла. Эх...Нужно подучить, не расстраивайся!";
  - typing the other seven answers speaks no verdict;
  - every answer right, Space on "Проверить" again: "11 баллов. Поздравляю!
    Отличный результат!", and not the earlier consolation once more;
  - Alt opens the menu on "Деление на 2" (shown as ": на 2"), Right reads
    "Деление на 3", Escape gives the focus back to "Проверить"; F10 opens the
    menu too, Right three times reads "Деление на 5", and Enter brings that
    sheet to the front, spoken by its name and focused field;
  - on the divisor-5 sheet, Shift+Tab to row 7's answer field ("10 разделить
    на 5"), "2", Tab to "Проверить", Space: "4 балла. …";
  - "Назад" speaks the main sheet's name and the control that has the focus;
  - Alt, Left to "Выход", Enter: the program ends with status 0;
  - the sheet, the focused control and every verdict appear in the same words
    on the braille line ("BRAILLE LINE" in Orca's debug log), and nowhere on
    the way is "Form…" or "двоеточие" spoken, or ": на …" shown in braille.

Orca's own words (its debug log) and what reached the synthesizer (a
private speech-dispatcher's recording voice module) are both read (see
tests/desktop/screen_reader.py). The whole transcript is printed, on success
too, and written to FILE when --transcript is given. The synthesizer lines may
lose a key echo ("левый shift") that the next announcement interrupted before
it reached the voice module; Orca's lines do not vary from run to run.

Exit status: 0 pass, 1 fail, 77 skipped when a prerequisite is missing (orca,
speech-dispatcher and its generic module, python3-speechd, Xvfb,
dbus-daemon, at-spi-bus-launcher, pyatspi, python3-xlib, a ru_RU.UTF-8 locale
or localedef with Debian's locales package to compile one privately) or when
another Orca of the same user is running (Orca refuses to start a second one,
and this test never replaces a running screen reader). Run it with Debian's
/usr/bin/python3.

The session is private (tests/desktop): its own X server, session bus and
accessibility bus, and a throwaway HOME and XDG folders, so neither Orca nor
speech-dispatcher reads or writes a developer's settings or reaches a real
desktop; Orca and the program speak Russian (LANG=ru_RU.UTF-8, LANGUAGE=ru).
Orca works through the burst of events the program sends while building its
sheets before the first key is sent, and after every key until it has been
idle for a moment, so that each key's speech stays with that key. With
DIVISION_TABLE_KEEP_LOGS=FOLDER the logs (Orca's debug log,
speech-dispatcher's, the program's) are copied there at the end.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, Stop, poll, run_test, wait_for  # noqa: E402
from desktop.atspi import frames_of_process, pump_events, safe, text_of, walk  # noqa: E402
from desktop.logs import tail  # noqa: E402
from desktop.screen_reader import russian  # noqa: E402
from desktop.spoken_checks import command_line, report  # noqa: E402

TIME_LIMIT = 150      # seconds for the whole run

# Form1: the answers in row order, as the answer key has them.
ANSWERS = ["6", "2", "5", "9", "7", "4", "8", "3"]
FIRST_PROBLEM = "12 разделить на 2"
CONSOLATION = "Эх...Нужно подучить, не расстраивайся!"
SUCCESS = "Поздравляю! Отличный результат!"
VERDICT_AFTER_ONE = "4 балла. " + CONSOLATION
VERDICT_AFTER_ALL = "11 баллов. " + SUCCESS
MAIN_SHEET = "Деление на 2"
FIFTH_SHEET = "Деление на 5"
MENU_ENTRIES = ["Деление на %d" % divisor for divisor in range(2, 10)] + ["Выход"]
# The divisor-5 sheet: row 7 is 10 : 5.
FIFTH_PROBLEM = "10 разделить на 5"
FIFTH_ANSWER = "2"


STARTED = time.monotonic()


def progress(what):
    """A time-stamped line on standard output, apart from the transcript."""
    print("[%5.1f s] %s" % (time.monotonic() - STARTED, what), flush=True)


def squeezed(text):
    """For comparing speech: case and white space do not matter."""
    return re.sub(r"\s+", "", text).casefold()


def says(lines, phrase):
    return squeezed(phrase) in squeezed(" ".join(lines))


# --------------------------------------------------------------------------
# The sheet's controls, found by where they are, not by their names.

class Sheet:
    def __init__(self, pyatspi, frame, title):
        self.pyatspi = pyatspi
        self.frame = frame
        self.title = title           # for messages: "Form1", "Form4"
        self.dividends, self.divisors, self.answers = [], [], []
        self.score = None
        self.check = None
        self.back = None
        self.labels = {}             # path -> short label for the transcript

    def locate(self):
        pyatspi = self.pyatspi
        fields, buttons = [], []
        for node in walk(self.frame):
            role = safe(node.getRole)
            if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                extents = safe(lambda: node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                if extents is not None:
                    fields.append((extents.y, extents.x, node))
            elif role == pyatspi.ROLE_PUSH_BUTTON:
                buttons.append(node)
        rows = {}
        for y, x, node in fields:
            rows.setdefault(y, []).append((x, node))
        full = sorted(y for y, members in rows.items() if len(members) == 3)
        if len(full) != 8:
            raise Failure("expected 8 rows of three fields on %s, found %d (%d fields in all)"
                          % (self.title, len(full), len(fields)))
        for number, y in enumerate(full, 1):
            dividend, divisor, answer = [node for _x, node in sorted(rows[y], key=lambda m: m[0])]
            self.dividends.append(dividend)
            self.divisors.append(divisor)
            self.answers.append(answer)
            self.labels[dividend.path] = "dividend field, row %d" % number
            self.labels[divisor.path] = "divisor field, row %d" % number
            self.labels[answer.path] = "answer field, row %d" % number
        lone = [node for y, members in rows.items() if len(members) == 1 for _x, node in members]
        if len(lone) == 1:
            self.score = lone[0]
            self.labels[self.score.path] = "score field"
        self._controls = self.dividends + self.divisors + self.answers + [self.score] + buttons
        for button in buttons:
            name = safe(lambda: button.name, "") or ""
            self.labels[button.path] = "button %r" % name
            if name == "Проверить":
                self.check = button
            elif name == "Назад":
                self.back = button
        if self.score is None or self.check is None:
            raise Failure("could not find the score field and the \"Проверить\" button on " + self.title)

    def controls(self):
        return self._controls

    def focused(self):
        for node in self.controls():
            safe(node.clear_cache)
            states = safe(node.getState)
            if states is not None and safe(lambda: states.contains(self.pyatspi.STATE_FOCUSED), False):
                return node
        return None

    def label(self, node):
        return self.labels.get(safe(lambda: node.path), "(something else)") if node else "(nothing)"

    @staticmethod
    def text(node):
        return text_of(node)


# --------------------------------------------------------------------------
# The scenario.

class Drill:
    def __init__(self, speech, sheet, keys, transcript):
        self.speech = speech
        self.sheet = sheet
        self.keys = keys
        self.transcript = transcript   # (what was done, where focus went, orca, synth, braille lines)

    def hit(self, key, shift=False):
        """One key, as a hand presses it (a moment down), and nothing more."""
        self.keys.key(key, modifier="Shift_L" if shift else None, pause=0, hold=0.03)

    def record(self, action, mark, focus=None):
        orca, synth = self.speech.since(mark)
        self.transcript.append((action, self.sheet.label(focus) if focus is not None else "", orca, synth,
                                self.speech.braille_since(mark)))
        return orca, synth

    def wait_focus_change(self, before, limit=3.0):
        def moved():
            pump_events()
            now = self.sheet.focused()
            return now if now is not None and (before is None or now.path != before.path) else None
        return poll(moved, limit, interval=0.05)

    def move(self, backwards=False):
        """One Tab (or Shift+Tab). Returns where the focus went and the speech
        mark taken before the key, once Orca has begun to speak of the new
        place, so that each key's speech stays with that key."""
        before = self.sheet.focused()
        mark = self.speech.mark()
        self.hit("Tab", shift=backwards)
        now = self.wait_focus_change(before)
        if now is None:
            raise Failure("%s did not move the keyboard focus away from the %s"
                          % ("Shift+Tab" if backwards else "Tab", self.sheet.label(before)))
        self.settle("%s to the %s" % ("Shift+Tab" if backwards else "Tab", self.sheet.label(now)),
                    mark, quiet=0.3, lag=0.0)
        return now, mark

    def settle(self, what, mark, quiet, first=1.5, limit=10.0, lag=0.15):
        if not self.speech.wait_idle(quiet=quiet, limit=limit, since=mark, first=first, lag=lag):
            raise Failure("Orca was still busy %g s after %s" % (limit, what))

    def last_braille(self):
        """What the braille line showed for the step recorded last."""
        return self.transcript[-1][4]

    def wait_focus(self, target, limit=5.0):
        """Until `target` (any control of the sheet, with None) has the focus;
        returns it, or None when `limit` ran out."""
        def arrived():
            pump_events()
            now = self.sheet.focused()
            return now if now is not None and (target is None or now.path == target.path) else None
        return poll(arrived, limit, interval=0.05)

    def press(self, key, what, quiet=0.6):
        """One key that leaves the sheet's fields alone (the menu's keys); waits
        until Orca has spoken of it and gone quiet, and returns what it said."""
        mark = self.speech.mark()
        self.hit(key)
        self.settle(what, mark, quiet=quiet, first=2.0)
        return self.record(what, mark)

    def tab_to(self, target, backwards=False, limit=30):
        """Tabs until `target` has the focus, then waits until Orca has finished
        with it; returns what was said on arriving there."""
        key = "Shift+Tab" if backwards else "Tab"
        for _ in range(limit):
            now, mark = self.move(backwards)
            if now.path == target.path:
                self.settle("arriving at the " + self.sheet.label(now), mark, quiet=0.8)
                return self.record(key, mark, now)
            self.record(key, mark, now)
        raise Failure("the %s was not reached within %d presses of %s"
                      % (self.sheet.label(target), limit, key))

    def type_text(self, text):
        mark = self.speech.mark()
        for character in text:
            self.hit(character)
        self.settle("typing %r" % text, mark, quiet=0.4)
        self.record("type %r" % text, mark)

    def press_space(self, what):
        mark = self.speech.mark()
        self.hit("space")
        # Space clicks on release; the verdict follows the key's echo.
        self.settle("Space on the " + self.sheet.label(self.sheet.check), mark, quiet=1.2, first=3.0)
        return self.record("Space (%s)" % what, mark, self.sheet.focused())

    def fill_answers_backwards(self, limit=24):
        """From where the focus is, Shift+Tab through the sheet and type each
        answer field's right answer where it is still missing."""
        for _ in range(limit):
            missing = [row for row, field in enumerate(self.sheet.answers)
                       if self.sheet.text(field) != ANSWERS[row]]
            if not missing:
                return
            now, mark = self.move(backwards=True)
            self.record("Shift+Tab", mark, now)
            for row, field in enumerate(self.sheet.answers):
                if field.path == now.path and row in missing:
                    self.type_text(ANSWERS[row])
        raise Failure("the answer fields were not all filled within %d presses of Shift+Tab" % limit)


class Program:
    """The program under test, running in the session."""

    def __init__(self, session, process):
        self.session = session
        self.process = process

    def output(self):
        return self.session.output(self.process)


def is_active(pyatspi, frame):
    safe(frame.clear_cache)
    states = safe(frame.getState)
    return states is not None and safe(lambda: states.contains(pyatspi.STATE_ACTIVE), False)


def wait_for_sheet(program, pyatspi, title, other_than=None, limit=20.0):
    """The program's active window, once it is there (and is not `other_than`),
    with its controls located."""
    unlocated = []       # why the last active window did not do

    def located():
        program.session.ended_early(program.process, "before its %s window appeared" % title)
        pump_events()
        for frame in frames_of_process(program.process.pid):
            if is_active(pyatspi, frame) and (other_than is None or frame.path != other_than.frame.path):
                sheet = Sheet(pyatspi, frame, title)
                try:                # the tree fills in as the sheet is built
                    sheet.locate()
                    return sheet
                except Failure as failure:
                    unlocated[:] = [str(failure)]
        return None
    return wait_for(located, lambda: "%s within %g s: %s\n%s" % (
        title, limit, unlocated[0] if unlocated else "no active window of it on the accessibility bus",
        program.output()), timeout=limit, interval=0.2)


def scenario(session, program_path, checks, transcript):
    import pyatspi

    speech = session.speech
    mark = speech.mark()
    env = russian(dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       QT_QPA_PLATFORM="xcb"))
    program = Program(session, session.start_program([program_path], env=env))
    sheet = wait_for_sheet(program, pyatspi, "Form1")
    progress("Form1 is on the accessibility bus")
    drill = Drill(speech, sheet, session.input, transcript)

    focus = drill.wait_focus(sheet.dividends[0], limit=10.0)
    if focus is None:
        raise Failure("the row-1 dividend field did not have the keyboard focus 10 s after start "
                      "(focus: %s)" % sheet.label(sheet.focused()))
    # Orca works through whatever start-up sent it before it hears a key; this
    # wait (1.5 s of quiet) shows how far behind the program left it.
    began = time.monotonic()
    drill.settle("the program started", mark, quiet=1.5, first=10.0, limit=45.0)
    progress("Orca caught up with the program's start-up after %.1f s" % (time.monotonic() - began))
    orca, _synth = drill.record("program started", mark, focus)
    sheet_and_field(checks, "start-up", orca, drill.last_braille(), MAIN_SHEET, "Делимое, строка 1")

    # The row-3 dividend field shows "10"; arriving there selects all of it.
    orca, _synth = drill.tab_to(sheet.dividends[2])
    checks.append((re.search(r"(?<!\d)10(?!\d)", " ".join(orca)) is not None,
                   'the row-3 dividend field is read with its content "10"', orca))
    checks.append((not re.search(r"(?<!\d)1\s+выделен", " ".join(orca)),
                   'no stray "1 выделен" on the row-3 dividend field', orca))

    progress("to the row-1 answer field")
    orca, synth = drill.tab_to(sheet.answers[0])
    checks.append((says(orca, FIRST_PROBLEM),
                   "the row-1 answer field is announced as %r" % FIRST_PROBLEM, orca))
    checks.append((not any(re.search(r"\d\s*:\s*\d", line) or "двоеточие" in line for line in orca),
                   'the row-1 answer field is not announced as "12 : 2" or with "двоеточие"', orca))

    drill.type_text(ANSWERS[0])
    drill.tab_to(sheet.check)
    progress("first check")
    orca, synth = drill.press_space("first check")
    expect_score(sheet, "4", "first")
    verdict(checks, "the first check (one answer right)", orca, drill.last_braille(), VERDICT_AFTER_ONE)

    mark = speech.mark()
    progress("typing the other answers")
    drill.fill_answers_backwards()
    drill.tab_to(sheet.check)
    orca, _synth = speech.since(mark)
    checks.append((not any(says(orca, word) for word in ("балл", CONSOLATION, SUCCESS)),
                   "typing the other answers speaks no score and no verdict",
                   [line for line in orca if any(says([line], word) for word in ("балл", "подучить", "Поздравляю"))]))

    progress("second check")
    orca, synth = drill.press_space("second check")
    expect_score(sheet, "11", "second")
    verdict(checks, "the second check (all answers right)", orca, drill.last_braille(), VERDICT_AFTER_ALL)
    checks.append((not says(orca, CONSOLATION),
                   "the second check does not repeat the first check's consolation", orca))
    journey(program, drill, checks)


def journey(program, drill, checks):
    """From the main sheet through the menu to the divisor-5 sheet, an exercise
    there, back to the main sheet with "Назад", and out through "Выход"."""
    import pyatspi
    main = drill.sheet

    progress("the menu: Alt, then F10")
    orca, _synth = drill.press("Alt_L", "Alt")
    checks.append((says(orca, MENU_ENTRIES[0]), "Alt opens the menu on %r" % MENU_ENTRIES[0], orca))
    orca, _synth = drill.press("Right", "Right")
    checks.append((says(orca, MENU_ENTRIES[1]), "Right reads the next entry, %r" % MENU_ENTRIES[1], orca))
    drill.press("Escape", "Escape")
    checks.append((drill.wait_focus(main.check) is not None,
                   "Escape leaves the menu, the focus back on \"Проверить\"", []))
    orca, _synth = drill.press("F10", "F10")
    checks.append((says(orca, MENU_ENTRIES[0]), "F10 opens the menu on %r" % MENU_ENTRIES[0], orca))
    for _ in range(3):
        orca, _synth = drill.press("Right", "Right")
    checks.append((says(orca, MENU_ENTRIES[3]), "the fourth entry is read as %r" % MENU_ENTRIES[3], orca))

    progress("to the divisor-5 sheet")
    mark = drill.speech.mark()
    drill.hit("Return")
    fifth = wait_for_sheet(program, pyatspi, "Form4", other_than=main, limit=10.0)
    drill.sheet = fifth
    focus = drill.wait_focus(fifth.dividends[0])
    drill.settle("Enter on %r" % MENU_ENTRIES[3], mark, quiet=1.0, first=3.0)
    orca, _synth = drill.record("Enter", mark, focus)
    sheet_and_field(checks, "Enter on %r" % MENU_ENTRIES[3], orca, drill.last_braille(), FIFTH_SHEET,
                    "Делимое, строка 1")

    # Shift+Tab from the row-1 dividend field: "Назад", "Очистить", "Проверить", row 7's answer.
    orca, _synth = drill.tab_to(fifth.answers[6], backwards=True)
    checks.append((says(orca, FIFTH_PROBLEM), "the row-7 answer field is announced as %r" % FIFTH_PROBLEM, orca))
    drill.type_text(FIFTH_ANSWER)
    drill.tab_to(fifth.check)
    orca, _synth = drill.press_space("check on the divisor-5 sheet")
    expect_score(fifth, "4", "divisor-5 sheet's")
    verdict(checks, "the check on the divisor-5 sheet", orca, drill.last_braille(), VERDICT_AFTER_ONE)

    progress("back to the main sheet")
    drill.tab_to(fifth.back)
    mark = drill.speech.mark()
    drill.hit("space")
    drill.sheet = main
    def main_in_front():
        pump_events()
        return is_active(pyatspi, main.frame)
    wait_for(main_in_front, "\"Назад\" to bring the main sheet to the front", timeout=10)
    focus = drill.wait_focus(None)
    drill.settle("Space on \"Назад\"", mark, quiet=1.0, first=3.0)
    orca, _synth = drill.record("Space (\"Назад\")", mark, focus)
    focus_name = safe(lambda: focus.name, "") if focus is not None else ""
    sheet_and_field(checks, "\"Назад\"", orca, drill.last_braille(), MAIN_SHEET, focus_name or "(no focus)")

    progress("out through \"Выход\"")
    drill.press("Alt_L", "Alt")
    orca, _synth = drill.press("Left", "Left")
    checks.append((says(orca, "Выход"), "Left from the first entry reads \"Выход\"", orca))
    mark = drill.speech.mark()
    drill.hit("Return")
    try:
        status = program.process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        status = None
    drill.speech.wait_idle(quiet=0.5, limit=5.0)
    drill.record("Enter (\"Выход\")", mark)
    checks.append((status == 0, "\"Выход\" ends the program with status 0 (status: %s)" % status, []))


def sheet_and_field(checks, what, orca, braille, sheet, field):
    """A sheet coming to the front: its name and its focused field, spoken and on
    the braille line (Orca 43 shows both on one line, Orca 48 one after the other)."""
    checks.append((says(orca, sheet) and says(orca, field),
                   "%s speaks the sheet, %r, and its focused control, %r" % (what, sheet, field), orca))
    checks.append((any(says([line], sheet) for line in braille) and any(says([line], field) for line in braille),
                   "%s shows the sheet and its focused control on the braille line" % what, braille))


def verdict(checks, what, orca, braille, words):
    checks.append((says(orca, words), "%s speaks %r" % (what, words), orca))
    checks.append((any(says([line], words) for line in braille),
                   "%s shows the same words on the braille line" % what, braille))


def expect_score(sheet, expected, which):
    """The score field after a check: another value means the keys went astray,
    a fault of the drive rather than of what was spoken."""
    score = sheet.text(sheet.score)
    if score != expected:
        raise Failure("after the %s check the score field shows %r, not %r: the keys did not "
                      "reach the program as intended" % (which, score, expected))


def synthesizer_checks(speech, checks):
    checks.append((bool(speech.synth), "speech reached the (recording) synthesizer", []))
    # Captions ("Form1" … "Form8") and menu texts (": на 3") mean nothing said aloud.
    meaningless = [line for line in speech.orca + speech.synth + speech.braille
                   if re.search(r"form\s*\d|двоеточие|(^|\s):\s*на\s*\d", line, re.IGNORECASE)]
    checks.append((not meaningless, 'no "Form…" and no "двоеточие" was spoken or shown in braille on the '
                   'whole journey', meaningless))


def format_transcript(steps, versions):
    lines = ["# Orca's speech (SPEECH OUTPUT) and what reached the synthesizer, key by key",
             "# Orca %s, speech-dispatcher %s" % (versions.get("orca", "?"), versions.get("speechd", "?"))]
    for action, focus, orca, synth, braille in steps:
        lines.append(action + (" -> " + focus if focus else ""))
        for text in orca:
            lines.append("    orca:  %r" % text)
        for text in synth:
            lines.append("    synth: %r" % text)
        for text in braille:
            lines.append("    braille: %r" % text)
    return "\n".join(lines)


def test(program, transcript_file):
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        raise Failure("%s is not an executable file" % program)
    startup = []
    checks = []
    failure = orca_log_tail = None
    with Session(display="xvfb", screen_reader=True, limit=TIME_LIMIT) as session:
        speech = session.speech
        progress("Orca is speaking")
        try:
            speech.wait_idle(quiet=0.5, limit=5.0)
            startup.append(("Orca started", "", list(speech.orca), list(speech.synth), list(speech.braille)))
            scenario(session, program, checks, startup)
            synthesizer_checks(speech, checks)
        except (Failure, Stop) as error:
            failure = str(error)
        speech.poll()
        transcript = format_transcript(startup, session.screen_reader.versions())
        if failure:
            orca_log_tail = tail(session.screen_reader.orca_log, 40)

    progress("done")
    return report(transcript, transcript_file, checks, failure,
                  "end of Orca's debug log:\n" + orca_log_tail if orca_log_tail else "")


def main():
    return run_test(test, *command_line("PROGRAM"))


if __name__ == "__main__":
    sys.exit(main())
