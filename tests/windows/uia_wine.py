#!/usr/bin/python3
"""Reads the Windows program as a Windows screen reader does: through UI
Automation, from a process of its own (uia_client.exe), under Wine in a
private desktop session (tests/desktop).

  - the tree: the window is "Деление на 2"; each field, button and menu entry
    is named in words, in the table a child meets; no element a screen reader
    lands on is nameless or named only ":" or "=";
  - the focus: Tab walks Form1 in its tab order up to "Проверить", each step
    reported with the control's name; Alt and F10 open the menu on "Деление
    на 2", Right moves to "Деление на 3", Escape leaves it for "Проверить";
    Enter on "Деление на 5" opens that sheet on "Делимое, строка 1" (under
    Wine 10 the names of the elements the focus changes report cannot be
    read, and only which keys move the focus is checked);
  - the verdict: Space on "Проверить" raises a UI Automation notification,
    "3 балла. Эх...Нужно подучить, не расстраивайся!", and with every answer
    typed, "11 баллов. Поздравляю! Отличный результат!", one a check, and
    none when the divisor-5 sheet opens from the menu afterwards. Wine has
    no notification of its own yet: the call reaches Wine's UI Automation core,
    which logs it with its text, and that log is read.

A part that the machine's Wine cannot serve is skipped with the reason, and
the rest still runs: Wine 8 reads the window's element from another process
but hangs on the way to its children, and has no UiaRaiseNotificationEvent
for the program to call, so there only the window's name is checked.

Usage: uia_wine.py PROGRAM.exe CLIENT.exe WINEPREFIX"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from desktop import Failure, Session, run_test  # noqa: E402
from desktop.wine import Wine  # noqa: E402

TIME_LIMIT = 200            # seconds for the whole run (Wine's ending comes on top)

MAIN_SHEET = "Деление на 2"
ROWS = [(12, 6), (4, 2), (10, 5), (18, 9), (14, 7), (8, 4), (16, 8), (6, 3)]   # Form1's problems
DIVIDENDS = ["Делимое, строка %d" % row for row in range(1, 9)]
DIVISORS = ["Делитель, строка %d" % row for row in range(1, 9)]
PROBLEMS = ["%d разделить на 2" % dividend for dividend, _answer in ROWS]
MENU_ENTRIES = ["Деление на %d" % divisor for divisor in range(2, 10)] + ["Выход"]
BUTTONS = ["Проверить", "Очистить"]
ANSWER_ORDER = [1, 2, 3, 4, 5, 6, 8, 7]        # Form1's tab order: D1-D8 V1-V8 A1-A6 A8 A7 C S X
TAB_WALK = DIVIDENDS[1:] + DIVISORS + [PROBLEMS[row - 1] for row in ANSWER_ORDER] + ["Проверить"]
CONSOLATION = "Эх...Нужно подучить, не расстраивайся!"
SUCCESS = "Поздравляю! Отличный результат!"
VERDICTS = ["3 балла. " + CONSOLATION, "11 баллов. " + SUCCESS]
BARE_SIGNS = {"", ":", "="}
AWAIT_FOCUS_MS = 5000              # for a focus change that is late (a sheet opening on a busy machine)


def wine_major():
    version = subprocess.run(["wine", "--version"], stdout=subprocess.PIPE, text=True).stdout
    match = re.search(r"wine-(\d+)", version)
    return int(match.group(1)) if match else 0


class Client:
    """uia_client.exe, run to the end once per call, its findings read back."""

    def __init__(self, program, environment):
        self.program = program
        self.environment = environment

    def run(self, *steps):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "uia.txt")
            finished = True
            try:
                subprocess.run(["wine", self.program, output] + [str(step) for step in steps],
                               env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=90, check=False)
            except subprocess.TimeoutExpired:
                finished = False
            lines = []
            if os.path.exists(output):
                with open(output, encoding="utf-8", errors="replace") as findings:
                    lines = [line.rstrip("\n") for line in findings]
        print("uia_client %s:" % " ".join(str(step) for step in steps[:2]))
        for line in lines:
            print("  " + line)
        if not finished:
            raise Failure("uia_client did not finish within 90 s")
        return [line.split("\t") for line in lines]


def check_window(findings):
    """The window's name, as a screen reader reads it."""
    errors = [line[1] for line in findings if line[0] == "error"]
    if errors:
        raise Failure("the tree could not be read: %s" % "; ".join(errors))
    window = [line[1] for line in findings if line[0] == "window"]
    if window != [MAIN_SHEET]:
        raise Failure("the window is named %s, not %r" % (window, MAIN_SHEET))
    print("window: %r" % MAIN_SHEET)


def check_tree(findings):
    """The window's name, and each element a screen reader lands on named in words."""
    check_window(findings)
    elements = [(kind, name, "control" in flags) for _tag, _depth, kind, name, flags
                in (line for line in findings if line[0] == "element")]
    wanted = ([("Edit", name) for name in DIVIDENDS + DIVISORS + PROBLEMS + ["Баллы"]]
              + [("Button", name) for name in BUTTONS] + [("MenuItem", name) for name in MENU_ENTRIES])
    present = {(kind, name) for kind, name, _control in elements}
    missing = [element for element in wanted if element not in present]
    if missing:
        raise Failure("not in the tree: %s" % missing)
    unnamed = [(kind, name) for kind, name, control in elements if control and name.strip() in BARE_SIGNS]
    if unnamed:
        raise Failure("elements a screen reader lands on with no name in words: %s" % unnamed)
    print("tree: the window %r and %d elements, each named in words" % (MAIN_SHEET, len(elements)))


def walk():
    """The keys of the walk, each with the name the focus should move to
    (None: it stays): Tab to "Проверить", a check, every answer typed on the
    way back, Tab again and a second check, then the menu by Alt and F10, and
    the divisor-5 sheet opened from it (which must raise no verdict)."""
    keys = [("tab", name) for name in TAB_WALK] + [("space", None)]
    for row in reversed(ANSWER_ORDER):
        keys.append(("shift+tab", PROBLEMS[row - 1]))
        keys += [(digit, None) for digit in str(ROWS[row - 1][1])]
    keys += [("tab", PROBLEMS[row - 1]) for row in ANSWER_ORDER[1:]] + [("tab", "Проверить"), ("space", None)]
    keys += [("alt", MAIN_SHEET), ("right", "Деление на 3"), ("escape", "Проверить"),
             ("f10", MAIN_SHEET), ("escape", "Проверить")]
    keys += [("alt", MAIN_SHEET), ("right", "Деление на 3"), ("right", "Деление на 4"),
             ("right", "Деление на 5"), ("return", DIVIDENDS[0])]   # the divisor-5 sheet opens
    return keys


def journey():
    """The client's steps for walk(): after a key that moves the focus, it
    waits a while for a focus change that has not come yet."""
    steps = ["listen"]
    for key, target in walk():
        steps += ["type", key] if key.isdigit() else ["key", key]
        if target is not None:
            steps += ["await-focus", AWAIT_FOCUS_MS]
    return steps


def expected_focus():
    """For each key of walk() in turn, the name the focus should move to."""
    return [target for _key, target in walk()]


def check_focus(findings):
    """Each key's focus changes, as the system reported them to the client.

    Where the element a focus change reports has no readable name, the name
    is that of the element the client finds focused right after the key, as a
    screen reader asks for it on a focus change. Under Wine 10 neither answers
    (every property read of an element the COM client hands over answers
    E_NOTIMPL): there only which keys move the focus is checked."""
    errors = [line[1] for line in findings if line[0] == "error"]
    if errors:
        raise Failure("the walk could not be made: %s" % "; ".join(errors))
    heard = []   # per key: its name, the names its focus changes reported, the focused element's name
    for line in findings:
        if line[0] == "key":
            heard.append([line[1], [], None])
        elif line[0] == "focus" and heard:
            heard[-1][1].append(line[2])
        elif line[0] == "now" and heard:
            heard[-1][2] = line[2]
    expected = expected_focus()
    if len(heard) != len(expected):
        raise Failure("%d keys pressed, %d expected" % (len(heard), len(expected)))
    names_reported = any(name for _key, names, _now in heard for name in names)
    names_found = any(now for _key, _names, now in heard)
    if not names_reported:
        print("focus: the reported elements' names cannot be read; %s"
              % ("the focused element's are compared" if names_found else
                 "nor can the focused element's (every property read answers E_NOTIMPL): "
                 "only which keys move the focus is checked"))
    wrong = []
    for number, ((key, names, now), wanted) in enumerate(zip(heard, expected), 1):
        name = names[-1] if names and names_reported else now
        if wanted is None and names:
            wrong.append("key %d (%s): focus moved to %s" % (number, key, names))
        elif wanted is not None and (not names or ((names_reported or names_found) and name != wanted)):
            wrong.append("key %d (%s): %d focus changes, to %r, not %r" % (number, key, len(names), name, wanted))
    if wrong:
        raise Failure("focus events:\n  " + "\n  ".join(wrong))
    print("focus: %d keys, a focus change reported for each that moves the focus, none for the others"
          % len(heard))


NOTIFICATION = re.compile(r'UiaRaiseNotificationEvent \([^,]*, (\d+), (\d+), L"((?:[^"\\]|\\.)*)"')


def wine_string(text):
    """A string as Wine's debug log writes it (non-ASCII characters as \\XXXX)."""
    return re.sub(r"\\(u?[0-9a-fA-F]{4}|.)",
                  lambda m: chr(int(m.group(1)[-4:], 16)) if len(m.group(1)) >= 4
                  else {"n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)), text)


def check_notifications(log):
    for line in log.splitlines():
        if "UiaRaiseNotificationEvent" in line:
            print("Wine's log: " + line.strip())
    raised = [wine_string(match.group(3)) for match in NOTIFICATION.finditer(log)]
    if raised != VERDICTS:
        raise Failure("notifications raised: %s, not %s" % (raised, VERDICTS))
    print("verdicts raised as UI Automation notifications: %s" % " / ".join(raised))


def test(program, client_program, prefix):
    skipped = []
    with Session(display="xvfb", wine=Wine(prefix), limit=TIME_LIMIT) as session, \
            tempfile.NamedTemporaryFile("w+", encoding="utf-8", errors="replace", suffix=".log") as log:
        major = wine_major()
        client = Client(client_program, session.wine.env)
        # Wine's UI Automation core logs each notification the program raises.
        session.start(["wine", program], env=dict(session.wine.env, WINEDEBUG="-all,fixme+uiautomation"),
                      stdout=log, stderr=log)
        session.windows.wait("Form1", timeout=60)
        time.sleep(1.5)   # the first paint, and the focus on row 1's dividend
        if major < 9:
            # Wine 8 reads the window's own element from another process,
            # but hangs on the way to its children.
            check_window(client.run("window", "Form1"))
            skipped.append("the elements and focus changes: Wine %d hangs reading another process's "
                           "elements beyond its window (its marshalling finds no stub)" % major)
            skipped.append("the verdict: Wine %d has no UiaRaiseNotificationEvent" % major)
        else:
            failures = []
            for check in (lambda: check_tree(client.run("tree", "Form1")),
                          lambda: check_focus(client.run(*journey())),
                          lambda: check_notifications(open(log.name, encoding="utf-8",
                                                           errors="replace").read())):
                try:
                    log.flush()
                    check()
                except Failure as failure:
                    failures.append(str(failure))
            if failures:
                raise Failure("\n".join(failures))
    for reason in skipped:
        print("skipped: %s" % reason)


if __name__ == "__main__":
    sys.exit(run_test(test, *sys.argv[1:4]))
