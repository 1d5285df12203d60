#!/usr/bin/python3
"""The web version read by the real screen reader Orca in a real (not
headless) Chromium, as tests/screen_reader_orca.py reads the desktop program.

Usage: screen_reader_orca_web.py SITE_DIR [--transcript FILE]

On a private X server with its buses, Orca and a recording speech-dispatcher
(tests/desktop), the built site is served on loopback (scripts/web/static_server.mjs)
and shown in Chromium with its accessibility on (--force-renderer-accessibility,
a fresh profile, the page alone in an app window); keys go to it through XTEST.
What the child must hear:
  - at start-up the field with the focus;
  - Tab through the sheet: every field by its name in words ("Делимое,
    строка 3", "Делитель, строка 1", "12 разделить на 2"), and never
    "двоеточие", "Form1", "канва" (a canvas) or anything in English;
  - "6" in row 1's answer, Tab to "Проверить", Space: the verdict
    "4 балла. Эх...Нужно подучить, не расстраивайся!", once;
  - F10: the menu's first entry "Деление на 2", Right: "Деление на 3", and on
    to "Деление на 5"; Enter: that sheet by its name, "Деление на 5 лист";
  - Shift+Tab to "Назад", Space: the main sheet, "Деление на 2 лист", once more;
  - never a sheet's text in one run: signs after signs ("разделить на
    разделить на …"), numbers glued together ("122421…").
The whole transcript (Orca's SPEECH OUTPUT lines, key by key) is printed and
written to FILE with --transcript.

Exit status: 0 pass, 1 fail, 77 skipped when Chromium, Orca or its speech is
missing (see tests/screen_reader_orca.py for what Orca needs), or the site
is not built.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, Stop, run_test, skip, wait_for  # noqa: E402
from desktop.logs import tail  # noqa: E402
from desktop.screen_reader import russian  # noqa: E402
from desktop.spoken_checks import command_line, report  # noqa: E402

TIME_LIMIT = 150
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER = os.path.join(SOURCE, "scripts", "web", "static_server.mjs")

CONSOLATION = "Эх...Нужно подучить, не расстраивайся!"
VERDICT = "4 балла. " + CONSOLATION
MAIN_SHEET = "Деление на 2"
FIFTH_SHEET = "Деление на 5"
# A sheet is named with its kind, as the page gives it: the menu entry that
# opens it bears the same name.
SHEET_KIND = "лист"
# The main sheet's tab order from the row-1 dividend field up to row 1's answer.
TO_FIRST_ANSWER = (["Делимое, строка %d" % row for row in range(2, 9)]
                   + ["Делитель, строка %d" % row for row in range(1, 9)] + ["12 разделить на 2"])


def squeezed(text):
    return re.sub(r"\s+", "", text).casefold()


def says(lines, phrase):
    return squeezed(phrase) in squeezed(" ".join(lines))


def find_chromium():
    for name in filter(None, (os.environ.get("DIVISION_TABLE_CHROMIUM"), "chromium", "chromium-browser")):
        found = shutil.which(name)
        if found:
            return found
    skip("Chromium is not installed (Debian package chromium)")


def serve(session, site):
    """The site on a free loopback port; returns its address."""
    output = session.path("serve.out")
    node = shutil.which("node") or skip("node is not installed (Debian package nodejs)")
    with open(output, "wb") as out:
        server = session.start([node, SERVER, "--port", "0", site], stdin=subprocess.DEVNULL,
                               stdout=out, stderr=subprocess.STDOUT)

    def address():
        if server.poll() is not None:
            raise Failure("scripts/web/static_server.mjs ended before serving:\n" + tail(output))
        match = re.search(r"serving (http://\S+)", open(output, encoding="utf-8", errors="replace").read())
        return match.group(1) if match else None
    return wait_for(address, lambda: "the site served within 10 s:\n" + tail(output), timeout=10)


class Ear:
    """Keys to Chromium and what Orca said after each."""

    def __init__(self, session):
        self.session = session
        self.speech = session.speech
        self.transcript = []

    def key(self, name, what=None, shift=False, quiet=0.8, first=3.0):
        mark = self.speech.mark()
        self.session.input.key(name, modifier="Shift_L" if shift else None, pause=0, hold=0.03)
        self.speech.wait_idle(quiet=quiet, limit=10.0, since=mark, first=first)
        orca, _synth = self.speech.since(mark)
        self.transcript.append((what or ("Shift+" + name if shift else name), orca))
        return orca

    def wait(self, what, phrase, limit=40.0):
        """Until Orca has said `phrase` (counting from the start) and gone
        quiet, or `limit` seconds have passed; returns all it said."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            self.speech.poll()
            if says(self.speech.orca, phrase):
                break
            time.sleep(0.2)
        self.speech.wait_idle(quiet=1.5, limit=20.0)
        orca = list(self.speech.orca)
        self.transcript.append((what, orca))
        return orca


def tab_until(ear, name, limit, shift=False):
    """Tab (or Shift+Tab) until Orca speaks `name`; returns what it said last."""
    orca = []
    for _ in range(limit):
        orca = ear.key("Tab", shift=shift)
        if says(orca, name):
            break
    return orca


def scenario(session, site, checks, ear):
    chromium = find_chromium()
    url = serve(session, site)
    profile = session.path("chromium-profile")
    os.makedirs(os.path.join(profile, "Default"))
    # Chromium's offer to translate the (Russian) page would be read out, in English.
    with open(os.path.join(profile, "Default", "Preferences"), "w") as preferences:
        json.dump({"translate": {"enabled": False}}, preferences)
    arguments = [chromium, "--force-renderer-accessibility", "--user-data-dir=" + profile, "--no-first-run",
                 "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-default-browser-check", "--password-store=basic", "--lang=ru",
                 "--window-position=0,0", "--window-size=1300,850", "--app=" + url]
    if os.getuid() == 0:
        arguments.append("--no-sandbox")   # Chromium's sandbox refuses to start as root
    session.start_program(arguments, env=russian(dict(session.env, ACCESSIBILITY_ENABLED="1")),
                          log="chromium.log")
    startup = ear.wait("the page loaded", "Делимое, строка")
    # The sheet's name comes with it only when Orca has finished with the page's
    # loading first (it always does when a sheet opens, below).
    checks.append((says(startup, "Делимое, строка"), "start-up speaks the focused field", startup))

    # Tab walks the sheet: every field in words. (Qt for WebAssembly starts a
    # sheet on row 2's dividend field, the desktop on row 1's.)
    started = re.search(r"Делимое, строка (\d)", " ".join(startup))
    first_row = int(started.group(1)) if started else 1
    heard_all = []
    for name in [n for n in TO_FIRST_ANSWER if not re.fullmatch(r"Делимое, строка [1-%d]" % first_row, n)]:
        orca = ear.key("Tab")
        heard_all += orca
        checks.append((says(orca, name), "Tab to %r speaks it" % name, orca))
    checks.append((not any("двоеточие" in line or re.search(r"\d\s*:\s*\d", line) for line in heard_all),
                   'no field is read as "12 : 2" or with "двоеточие"', heard_all))

    ear.key("6", "type 6")
    orca = tab_until(ear, "Проверить", limit=10)
    checks.append((says(orca, "Проверить"), "Tab reaches \"Проверить\"", orca))
    orca = ear.key("space", "Space (\"Проверить\")", quiet=1.5)
    checks.append((says(orca, VERDICT), "the check speaks %r" % VERDICT, orca))
    checks.append((squeezed(" ".join(orca)).count(squeezed(CONSOLATION)) == 1,
                   "the verdict is spoken once", orca))

    orca = ear.key("F10")
    checks.append((says(orca, "Деление на 2"), "F10 opens the menu on \"Деление на 2\"", orca))
    orca = ear.key("Right")
    checks.append((says(orca, "Деление на 3"), "Right reads \"Деление на 3\"", orca))
    ear.key("Right")
    orca = ear.key("Right")
    checks.append((says(orca, "Деление на 5"), "the fourth entry is read as \"Деление на 5\"", orca))
    orca = ear.key("Return", "Enter (\"Деление на 5\")", quiet=1.5)
    checks.append((says(orca, FIFTH_SHEET + " " + SHEET_KIND) and says(orca, "Делимое, строка"),
                   "Enter opens the divisor-5 sheet, spoken by its name and focused field", orca))
    checks.append((not says(orca, CONSOLATION), "opening a sheet speaks no verdict", orca))
    orca = tab_until(ear, "Назад", limit=5, shift=True)
    checks.append((says(orca, "Назад"), "Shift+Tab reaches \"Назад\"", orca))
    orca = ear.key("space", "Space (\"Назад\")", quiet=1.5)
    # The main sheet by its name, then its focused control: Qt for WebAssembly
    # leaves the focus on the menu bar after an entry opened a sheet (the
    # desktop gives it back to "Проверить").
    checks.append((says(orca, MAIN_SHEET + " " + SHEET_KIND), "\"Назад\" speaks the main sheet by its name", orca))

    everything = [line for _what, lines in ear.transcript for line in lines]
    meaningless = [line for line in everything
                   if re.search(r"form\s*\d|двоеточие|канва|canvas|(^|\s):\s*на\s*\d|enable screen reader",
                             line, re.IGNORECASE)]
    checks.append((not meaningless, 'no "Form…", "двоеточие", "канва", ": на …" or English spoken', meaningless))
    # A sheet read out as one run of text: its signs one after another
    # ("разделить на разделить на …") and its fields' numbers glued together
    # ("122421…"; no number on a sheet has more than two digits). Orca may name
    # the page by its address while the title is still on its way: the test
    # server's loopback address and port, not the program's words, and read
    # the page's loading progress ("100 процентов").
    address = urllib.parse.urlsplit(url).netloc
    run_together = [line for line in everything
                    if re.search(r"(разделить на|равно)[\s.,]+(разделить на|равно)", line, re.IGNORECASE)
                    or re.search(r"\d{3,}", re.sub(r"\d+\s*процент", "", line.replace(address, "")))]
    checks.append((not run_together, "no utterance runs a sheet's signs or numbers together", run_together))


def test(site, transcript_file):
    if not os.path.isfile(os.path.join(site, "index.html")):
        skip("no web site built in %s (scripts/build-web.sh builds it)" % site)
    find_chromium()
    checks = []
    failure = None
    with Session(display="xvfb", wm="openbox", screen_reader=True, limit=TIME_LIMIT) as session:
        ear = Ear(session)
        try:
            session.speech.wait_idle(quiet=0.5, limit=5.0)
            scenario(session, site, checks, ear)
        except (Failure, Stop) as error:
            failure = str(error)
        versions = session.screen_reader.versions()
    lines = ["# Orca %s reading Chromium: Orca's speech (SPEECH OUTPUT), key by key" % versions.get("orca", "?")]
    for what, orca in ear.transcript:
        lines.append(what)
        lines.extend("    orca:  %r" % text for text in orca)
    transcript = "\n".join(lines)
    return report(transcript, transcript_file, checks, failure)


def main():
    return run_test(test, *command_line("SITE_DIR"))


if __name__ == "__main__":
    sys.exit(main())
