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

Orca's own words are read from its debug log ("SPEECH OUTPUT" and "BRAILLE
LINE" lines; Orca writes the braille line with no display attached); what
reaches the synthesizer is recorded by a private speech-dispatcher whose only
voice module (sd_generic) appends each message to a file. The whole transcript
is printed, on success too, and written to FILE when --transcript is given.
The synthesizer lines may lose a key echo ("левый shift") that the next
announcement interrupted before it reached the voice module; Orca's lines do
not vary from run to run.

Exit status: 0 pass, 1 fail, 77 skipped when a prerequisite is missing (orca,
speech-dispatcher and its generic module, python3-speechd, xvfb-run,
dbus-daemon, at-spi-bus-launcher, pyatspi, python3-xlib, a ru_RU.UTF-8 locale
or localedef with Debian's locales package to compile one privately) or when
another Orca of the same user is running (Orca refuses to start a second one,
and this test never replaces a running screen reader). Run it with Debian's
/usr/bin/python3.

The session is private, as in accessibility_atspi.py (whose process handling
this reuses): own Xvfb, session bus and accessibility bus, and a throwaway
HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR, so neither Orca nor
speech-dispatcher reads or writes a developer's settings or reaches a real
desktop. Orca gets its settings folder with --user-prefs, holding
orca/orca-customizations.py (line-buffered debug log, braille on, no sounds),
and finds the private speech-dispatcher through SPEECHD_ADDRESS; it speaks
Russian (LANG=ru_RU.UTF-8, LANGUAGE=ru). Orca works through the burst of
events the program sends while building its sheets before the first key is
sent, and after every key until it has been idle for a moment, so that each
key's speech stays with that key. Everything started is killed at the end, on
failure too. With DIVISION_TABLE_ORCA_KEEP_LOGS=FOLDER the logs (Orca's debug
log, speech-dispatcher's, the program's) are copied there first.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_atspi import (  # noqa: E402
    LAUNCHER, Run, Stop, become_subreaper, pump_events, run_under_xvfb, safe, stop_on_signals, walk)

HERE = os.path.dirname(os.path.abspath(__file__))
CUSTOMIZATIONS = os.path.join(HERE, "orca", "orca-customizations.py")
XVFB_MARK = "DIVISION_TABLE_ORCA_UNDER_XVFB"
OVERALL = 150         # hard limit on the inner run, seconds
MODULE_DIRS = ["/usr/lib/speech-dispatcher-modules", "/usr/lib64/speech-dispatcher-modules",
               "/usr/local/lib/speech-dispatcher-modules"]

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


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def generic_module():
    for folder in MODULE_DIRS:
        candidate = os.path.join(folder, "sd_generic")
        if os.access(candidate, os.X_OK):
            return candidate
    return None


def system_has_russian_locale():
    try:
        listed = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                check=False).stdout.decode(errors="replace").split()
    except OSError:
        return False
    return any(name.lower().replace("-", "") == "ru_ru.utf8" for name in listed)


def check_prerequisites():
    for tool, package in (("xvfb-run", "xvfb"), ("dbus-daemon", "dbus"), ("orca", "orca"),
                          ("speech-dispatcher", "speech-dispatcher")):
        if not shutil.which(tool):
            skip("%s not installed (Debian package %s)" % (tool, package))
    if not os.access(LAUNCHER, os.X_OK):
        skip(LAUNCHER + " not installed (Debian package at-spi2-core)")
    if not generic_module():
        skip("speech-dispatcher's generic module sd_generic not found in " + ", ".join(MODULE_DIRS))
    for module, package in (("pyatspi", "python3-pyatspi"), ("Xlib.ext.xtest", "python3-xlib"),
                            ("speechd", "python3-speechd")):
        try:
            __import__(module)
        except Exception as error:   # ImportError, or gi's ValueError for a missing typelib
            skip("import %s failed (%s: %s); run with /usr/bin/python3 and install %s"
                 % (module, type(error).__name__, error, package))
    if not system_has_russian_locale() and not (
            shutil.which("localedef") and os.path.isfile("/usr/share/i18n/locales/ru_RU")):
        skip("no ru_RU.UTF-8 locale, and none can be compiled (needs localedef and the "
             "Debian package locales)")
    if not os.path.isfile(CUSTOMIZATIONS):
        skip(CUSTOMIZATIONS + " is missing")
    others = orca_processes()
    if others:
        skip("another Orca of this user is running (pid %s); Orca will not start a second one"
             % ", ".join(map(str, others)))


def orca_processes():
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as comm:
                if comm.read().strip() != "orca":
                    continue
            if os.stat("/proc/" + entry).st_uid == os.getuid():
                found.append(int(entry))
        except OSError:
            pass
    return found


# --------------------------------------------------------------------------
# Outer run: start the inner run on a private X server and pass on its status.

# --------------------------------------------------------------------------
# What was spoken.

# "SPEECH OUTPUT: 'text'", then maybe " voice=name" and the voice's settings.
# Orca 48 follows the text with its voice as a dictionary, which the log may cut short.
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\s*(?:voice=|\{|ACSS).*)?\s*$")
LOOSE_SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*)'")   # should another Orca add something else
# "BRAILLE LINE:  'text'": the whole line Orca puts on a braille display.
BRAILLE_LINE = re.compile(r"BRAILLE LINE:\s+'(.*)'")


STARTED = time.monotonic()


def progress(what):
    """A time-stamped line on standard output, apart from the transcript."""
    print("[%5.1f s] %s" % (time.monotonic() - STARTED, what), flush=True)


class Failure(Exception):
    """The run cannot go on; the message says why."""


class Speech:
    """Orca's debug log and the synthesizer's record, read as they grow."""

    # Lines Orca writes while it works through its event queue. The title
    # ticker's label changes every second are dropped before they are queued,
    # so when none of these appear for a while, Orca has nothing left to do.
    BUSY = ("EVENT MANAGER: Dequeued", "SPEECH OUTPUT:", "PROCESS ATSPI_KEY")

    def __init__(self, orca_log, synth_log):
        self.orca_log = orca_log
        self.synth_log = synth_log
        self.orca = []       # what Orca spoke, one entry per SPEECH OUTPUT line
        self.braille = []    # what Orca showed on the braille display, one entry per BRAILLE LINE
        self.synth = []      # what reached the voice module, one entry per message
        self._orca_offset = 0
        self._synth_offset = 0
        self.last_busy = time.monotonic()
        self.versions = {}

    @staticmethod
    def _read_lines(path, offset):
        try:
            with open(path, "rb") as log:
                log.seek(offset)
                data = log.read()
        except OSError:
            return [], offset
        end = data.rfind(b"\n") + 1        # leave a line still being written
        return data[:end].decode(errors="replace").splitlines(), offset + end

    def poll(self):
        lines, self._orca_offset = self._read_lines(self.orca_log, self._orca_offset)
        for line in lines:
            if any(word in line for word in self.BUSY):
                self.last_busy = time.monotonic()
            match = SPEECH_LINE.search(line) or LOOSE_SPEECH_LINE.search(line)
            braille = BRAILLE_LINE.search(line)
            if match:
                self.orca.append(match.group(1))
            elif braille:
                self.braille.append(braille.group(1))
            elif self.versions.get("orca") is None and "Launching version" in line:
                self.versions["orca"] = re.search(r"Launching version (\S*)", line).group(1)
        lines, self._synth_offset = self._read_lines(self.synth_log, self._synth_offset)
        self.synth.extend(line.strip() for line in lines if line.strip())

    def mark(self):
        self.poll()
        return len(self.orca), len(self.synth), len(self.braille)

    def wait_idle(self, quiet=0.5, limit=8.0, since=None, first=2.0, lag=0.15):
        """Waits until Orca has done nothing for `quiet` seconds. With `since`
        (a mark), also until it has spoken after that mark, giving up on that
        after `first` seconds. Returns False when `limit` ran out first."""
        start = time.monotonic()
        self.poll()
        while True:
            now = time.monotonic()
            spoke = since is None or len(self.orca) > since[0] or now - start >= first
            if spoke and now - self.last_busy >= quiet:
                break
            if now - start >= limit:
                return False
            time.sleep(0.05)
            self.poll()
        if lag:
            time.sleep(lag)       # the synthesizer runs a moment behind Orca
            self.poll()
        return True

    def since(self, mark):
        return self.orca[mark[0]:], self.synth[mark[1]:]

    def braille_since(self, mark):
        return self.braille[mark[2]:]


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

    def text(self, node):
        safe(node.clear_cache)
        return safe(lambda: node.queryText().getText(0, -1), None)


# --------------------------------------------------------------------------
# The keyboard.

class Keyboard:
    def __init__(self):
        from Xlib import XK, display
        from Xlib.ext import xtest
        self.XK = XK
        self.xtest = xtest
        self.display = display.Display()
        if not self.display.has_extension("XTEST"):
            raise Failure("the X server has no XTEST extension")

    def _code(self, name):
        code = self.display.keysym_to_keycode(self.XK.string_to_keysym(name))
        if not code:
            raise Failure("no key code for %r" % name)
        return code

    def press(self, name, shift=False):
        from Xlib import X
        shift_code = self._code("Shift_L")
        code = self._code(name)
        if shift:
            self.xtest.fake_input(self.display, X.KeyPress, shift_code)
        self.xtest.fake_input(self.display, X.KeyPress, code)
        self.display.sync()
        time.sleep(0.03)
        self.xtest.fake_input(self.display, X.KeyRelease, code)
        if shift:
            self.xtest.fake_input(self.display, X.KeyRelease, shift_code)
        self.display.sync()


# --------------------------------------------------------------------------
# The session: buses, speech-dispatcher, Orca, the program.

class OrcaRun(Run):
    def prepare_home(self):
        """A throwaway home: Orca and speech-dispatcher settings, and an ALSA
        default device that swallows sound (speech-dispatcher will not load a
        voice module without an audio device, though ours never plays)."""
        home = os.path.join(self.scratch, "home")
        for sub in ("", ".config", ".local/share", ".cache"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                          XDG_DATA_HOME=os.path.join(home, ".local/share"),
                          XDG_CACHE_HOME=os.path.join(home, ".cache"))
        with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write("pcm.!default { type null }\n")
        self.home = home

    def start_locale(self):
        """Orca, the accessibility library's role names and speech-dispatcher's
        symbol names speak Russian only under a Russian locale. An installed
        ru_RU.UTF-8 is used as it is; otherwise one is compiled into the scratch
        folder and found through LOCPATH (nothing is installed)."""
        self.locale_job = None
        if system_has_russian_locale():
            return
        folder = os.path.join(self.scratch, "locale")
        os.mkdir(folder)
        os.environ["LOCPATH"] = folder
        self.locale_target = os.path.join(folder, "ru_RU.UTF-8")
        self.locale_job = self.start(["localedef", "-i", "ru_RU", "-f", "UTF-8", self.locale_target],
                                     env=dict(os.environ, LANG="C.UTF-8"), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def wait_for_locale(self):
        if self.locale_job is None:
            return
        try:
            output = self.locale_job.communicate(timeout=30)[0].decode(errors="replace")
        except subprocess.TimeoutExpired:
            raise Failure("localedef did not compile ru_RU.UTF-8 within 30 s")
        # localedef may report warnings with a non-zero status and still write the locale.
        if not os.path.isfile(os.path.join(self.locale_target, "LC_CTYPE")):
            raise Failure("localedef could not compile ru_RU.UTF-8:\n" + output)

    def start_speech_dispatcher(self):
        conf = os.path.join(self.scratch, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        self.synth_log = os.path.join(self.scratch, "synthesizer.txt")
        open(self.synth_log, "w").close()
        self.speechd_logs = os.path.join(self.scratch, "speechd-logs")
        os.mkdir(self.speechd_logs)
        # The symbol pre-processing (how ":" or "=" are put into words) as this
        # machine's speech-dispatcher does it, so the record is what a child hears.
        symbols = []
        try:
            with open("/etc/speech-dispatcher/speechd.conf") as system:
                symbols = [line.strip() for line in system if line.startswith("SymbolsPreproc")]
        except OSError:
            pass
        with open(os.path.join(conf, "speechd.conf"), "w") as out:
            out.write("\n".join(symbols + [
                'LogLevel 3',
                'LogDir "%s"' % self.speechd_logs,
                'AudioOutputMethod "alsa"',
                'AddModule "recorder" "sd_generic" "recorder.conf"',
                'DefaultModule recorder',
                'LanguageDefaultModule "ru" "recorder"',
                'LanguageDefaultModule "en" "recorder"',
                'DisableAutoSpawn', '']))
        with open(os.path.join(conf, "modules", "recorder.conf"), "w") as out:
            # One line per message: no splitting at sentence ends.
            out.write("\n".join([
                "GenericExecuteSynth \"printf '%%s\\\\n' \\'$DATA\\' >> '%s'\"" % self.synth_log,
                'GenericMaxChunkLength 100000',
                'GenericDelimiters "~"',
                'AddVoice "ru" "male1" "ru"',
                'AddVoice "en" "male1" "en"',
                'DefaultVoice "ru"',
                'GenericLanguage "ru" "ru" "utf-8"',
                'GenericLanguage "en" "en" "utf-8"', '']))
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speechd.sock")
        with open(os.path.join(self.scratch, "speechd.out"), "wb") as out:
            process = self.start(
                ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", conf,
                 "--communication-method", "unix_socket", "--socket-path", socket,
                 "--pid-file", os.path.join(self.scratch, "speechd.pid"), "--log-dir", self.speechd_logs],
                env=dict(os.environ), stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        while not os.path.exists(socket):
            if process.poll() is not None or time.monotonic() > deadline:
                raise Failure("the private speech-dispatcher did not start:\n" + self.tail(
                    os.path.join(self.speechd_logs, "speech-dispatcher.log")))
            time.sleep(0.05)
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    def start_orca(self):
        prefs = os.path.join(self.scratch, "orca-prefs")
        os.mkdir(prefs)
        shutil.copy(CUSTOMIZATIONS, os.path.join(prefs, "orca-customizations.py"))
        self.orca_log = os.path.join(self.scratch, "orca-debug.log")
        # Orca speaks Russian, as on a child's desktop.
        env = dict(os.environ, LANG="ru_RU.UTF-8", LANGUAGE="ru", PYTHONUTF8="1")
        for variable in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES"):
            env.pop(variable, None)
        with open(os.path.join(self.scratch, "orca.out"), "wb") as out:
            self.orca = self.start(["orca", "--user-prefs", prefs, "--debug-file", self.orca_log],
                                   env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)

    def wait_for_orca(self, speech):
        """Until Orca has said it is running (its start-up message)."""
        deadline = time.monotonic() + 20
        while not speech.orca:
            if self.orca.poll() is not None:
                raise Failure("Orca exited with status %s at start-up:\n%s\n%s" % (
                    self.orca.returncode, self.tail(os.path.join(self.scratch, "orca.out")),
                    self.tail(self.orca_log)))
            if time.monotonic() > deadline:
                raise Failure("Orca said nothing within 20 s of starting:\n" + self.tail(self.orca_log))
            time.sleep(0.1)
            speech.poll()

    def start_program(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   QT_QPA_PLATFORM="xcb", LANG="ru_RU.UTF-8", LANGUAGE="ru")
        env.pop("LC_ALL", None)
        with open(self.program_log, "wb") as log:
            self.program_process = self.start([self.program], env=env, stdin=subprocess.DEVNULL,
                                              stdout=log, stderr=subprocess.STDOUT)

    def stop_all(self, keep=None):
        """As Run.stop_all; with `keep`, first copies the logs into that folder."""
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in ("orca-debug.log", "orca.out", "synthesizer.txt", "speechd.out",
                         "speechd-logs", "program.log"):
                source = os.path.join(self.scratch, name)
                target = os.path.join(keep, name)
                if os.path.isdir(source):
                    shutil.copytree(source, target, dirs_exist_ok=True)
                elif os.path.isfile(source):
                    shutil.copy(source, target)
        super().stop_all()

    def versions(self, speech):
        found = dict(speech.versions) if speech is not None else {}
        if found.get("orca") is None:   # a newer Orca's log does not say it: ask Orca
            try:
                said = subprocess.run(["orca", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      timeout=10, check=False).stdout.decode(errors="replace").splitlines()
                found["orca"] = said[0].split()[-1] if said and said[0].split() else None   # later lines: libraries
            except (OSError, subprocess.TimeoutExpired):
                pass
        for path in (os.path.join(self.scratch, "speechd.out"),
                     os.path.join(self.scratch, "speechd-logs", "speech-dispatcher.log")):
            try:
                with open(path, errors="replace") as log:
                    match = re.search(r"Speech Dispatcher (\S+) starting", log.read(1 << 20))
            except OSError:
                continue
            if match:
                found["speechd"] = match.group(1)
                break
        return found

    @staticmethod
    def tail(path, count=25):
        try:
            with open(path, "rb") as log:
                lines = log.read().decode(errors="replace").splitlines()
        except OSError:
            return "  (%s: none)" % os.path.basename(path)
        return "\n".join("  " + line for line in lines[-count:]) or "  (empty)"


# --------------------------------------------------------------------------
# The scenario.

class Drill:
    def __init__(self, speech, sheet, keys, transcript):
        self.speech = speech
        self.sheet = sheet
        self.keys = keys
        self.transcript = transcript   # (what was done, where focus went, orca, synth, braille lines)

    def record(self, action, mark, focus=None):
        orca, synth = self.speech.since(mark)
        self.transcript.append((action, self.sheet.label(focus) if focus is not None else "", orca, synth,
                                self.speech.braille_since(mark)))
        return orca, synth

    def wait_focus_change(self, before, limit=3.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            pump_events()
            now = self.sheet.focused()
            if now is not None and (before is None or now.path != before.path):
                return now
            time.sleep(0.05)
        return None

    def move(self, backwards=False):
        """One Tab (or Shift+Tab). Returns where the focus went and the speech
        mark taken before the key, once Orca has begun to speak of the new
        place, so that each key's speech stays with that key."""
        before = self.sheet.focused()
        mark = self.speech.mark()
        self.keys.press("Tab", shift=backwards)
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
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            pump_events()
            now = self.sheet.focused()
            if now is not None and (target is None or now.path == target.path):
                return now
            time.sleep(0.05)
        return None

    def press(self, key, what, quiet=0.6):
        """One key that leaves the sheet's fields alone (the menu's keys); waits
        until Orca has spoken of it and gone quiet, and returns what it said."""
        mark = self.speech.mark()
        self.keys.press(key)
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
            self.keys.press(character)
        self.settle("typing %r" % text, mark, quiet=0.4)
        self.record("type %r" % text, mark)

    def press_space(self, what):
        mark = self.speech.mark()
        self.keys.press("space")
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


def program_frames(run, pyatspi):
    """The program's windows on the accessibility bus, found by its process id."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in safe(lambda: list(desktop), []) or []:
        if app is None or safe(app.get_process_id) != run.program_process.pid:
            continue
        return [window for window in safe(lambda: list(app), []) or []
                if window is not None and safe(window.getRole) == pyatspi.ROLE_FRAME]
    return []


def is_active(pyatspi, frame):
    safe(frame.clear_cache)
    states = safe(frame.getState)
    return states is not None and safe(lambda: states.contains(pyatspi.STATE_ACTIVE), False)


def wait_for_sheet(run, pyatspi, title, other_than=None, limit=20.0):
    """The program's active window, once it is there (and is not `other_than`),
    with its controls located."""
    deadline = time.monotonic() + limit
    while True:
        if run.program_process.poll() is not None:
            raise Failure("%s exited with status %d before its %s window appeared:\n%s"
                          % (run.program, run.program_process.returncode, title, run.program_output()))
        pump_events()
        for frame in program_frames(run, pyatspi):
            if is_active(pyatspi, frame) and (other_than is None or frame.path != other_than.frame.path):
                sheet = Sheet(pyatspi, frame, title)
                try:                # the tree fills in as the sheet is built
                    sheet.locate()
                    return sheet
                except Failure:
                    if time.monotonic() > deadline:
                        raise
        if time.monotonic() > deadline:
            raise Failure("no active %s window appeared on the accessibility bus within %g s:\n%s"
                          % (title, limit, run.program_output()))
        time.sleep(0.2)


def scenario(run, speech, checks, transcript):
    import pyatspi

    mark = speech.mark()
    run.start_program()
    sheet = wait_for_sheet(run, pyatspi, "Form1")
    progress("Form1 is on the accessibility bus")
    drill = Drill(speech, sheet, Keyboard(), transcript)

    deadline = time.monotonic() + 10
    focus = sheet.focused()
    while focus is None or focus.path != sheet.dividends[0].path:
        if time.monotonic() > deadline:
            raise Failure("the row-1 dividend field did not have the keyboard focus 10 s after start "
                          "(focus: %s)" % sheet.label(focus))
        time.sleep(0.1)
        pump_events()
        focus = sheet.focused()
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
    journey(run, drill, checks)


def journey(run, drill, checks):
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
    drill.keys.press("Return")
    fifth = wait_for_sheet(run, pyatspi, "Form4", other_than=main, limit=10.0)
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
    drill.keys.press("space")
    drill.sheet = main
    deadline = time.monotonic() + 10
    while not is_active(pyatspi, main.frame):
        if time.monotonic() > deadline:
            raise Failure("\"Назад\" did not bring the main sheet to the front within 10 s")
        time.sleep(0.1)
        pump_events()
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
    drill.keys.press("Return")
    try:
        status = run.program_process.wait(timeout=10)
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


def inner(program, transcript_file):
    stop_on_signals(OVERALL)
    become_subreaper()
    run = OrcaRun(program)
    speech = None
    startup = []
    checks = []
    failure = None
    try:
        run.prepare_home()
        run.start_locale()
        run.start_buses()
        run.start_speech_dispatcher()
        run.wait_for_locale()
        run.start_orca()
        speech = Speech(run.orca_log, run.synth_log)
        run.wait_for_orca(speech)
        progress("Orca is speaking")
        speech.wait_idle(quiet=0.5, limit=5.0)
        startup.append(("Orca started", "", list(speech.orca), list(speech.synth), list(speech.braille)))
        scenario(run, speech, checks, startup)
        synthesizer_checks(speech, checks)
    except (Failure, Stop, RuntimeError) as error:
        failure = str(error)
    finally:
        signal.alarm(0)
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(signum, signal.SIG_IGN)   # let the cleanup finish
        if speech is not None:
            speech.poll()
        transcript = format_transcript(startup, run.versions(speech))
        if failure and speech is not None:
            orca_log_tail = run.tail(run.orca_log, 40)
        else:
            orca_log_tail = None
        keep = os.environ.get("DIVISION_TABLE_ORCA_KEEP_LOGS")   # a folder, for a developer's eyes
        run.stop_all(keep)

    print(transcript)
    if transcript_file:
        with open(transcript_file, "w") as out:
            out.write(transcript + "\n")
    failed = [what for ok, what, _heard in checks if not ok]
    for ok, what, heard in checks:
        print("%s: %s" % ("ok  " if ok else "FAIL", what))
        if not ok and heard:
            print("      heard: " + " | ".join(repr(line) for line in heard))
    if failure:
        print("FAIL: " + failure)
        if orca_log_tail:
            print("end of Orca's debug log:\n" + orca_log_tail)
    progress("done")
    if failure or failed:
        print("FAIL: %d of %d checks failed%s" % (len(failed), len(checks),
                                                  ", and the run stopped early" if failure else ""))
        return 1
    print("PASS: all %d checks" % len(checks))
    return 0


def main():
    arguments = sys.argv[1:]
    transcript_file = None
    if "--transcript" in arguments:
        at = arguments.index("--transcript")
        if at + 1 >= len(arguments):
            print("usage: %s PROGRAM [--transcript FILE]" % os.path.basename(sys.argv[0]))
            return 1
        transcript_file = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    if len(arguments) != 1:
        print("usage: %s PROGRAM [--transcript FILE]" % os.path.basename(sys.argv[0]))
        return 1
    program = os.path.abspath(arguments[0])
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        print("FAIL: %s is not an executable file" % program)
        return 1
    if os.environ.get(XVFB_MARK) != "1" or not os.environ.get("DISPLAY"):
        check_prerequisites()
        forwarded = [program] + (["--transcript", transcript_file] if transcript_file else [])
        return run_under_xvfb(os.path.abspath(__file__), forwarded, mark=XVFB_MARK, limit=OVERALL)
    return inner(program, transcript_file)


if __name__ == "__main__":
    sys.exit(main())
