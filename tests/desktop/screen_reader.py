"""The screen reader Orca, speaking Russian to a private speech-dispatcher whose
only voice module records each message in a file, and what it said.

Orca's own words are read from its debug log ("SPEECH OUTPUT" and "BRAILLE
LINE" lines; Orca writes the braille line with no display attached); what
reaches the synthesizer is read from the recording. Orca gets its settings
folder with --user-prefs, holding orca-customizations.py (line-buffered debug
log, braille on, no sounds), and finds the private speech-dispatcher through
SPEECHD_ADDRESS. Neither reads or writes a developer's settings: the session
gives them a throwaway HOME and XDG folders."""
import os
import re
import shutil
import subprocess
import time

from .logs import tail
from .logs import text as log_text
from .outcome import Failure, require_modules, require_tools, skip
from .waiting import ended_early, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
CUSTOMIZATIONS = os.path.join(HERE, "orca-customizations.py")
MODULE_DIRS = ["/usr/lib/speech-dispatcher-modules", "/usr/lib64/speech-dispatcher-modules",
               "/usr/local/lib/speech-dispatcher-modules"]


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


def orca_processes():
    """This user's running Orcas."""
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


def require():
    """Skips unless Orca and a recording speech-dispatcher can run here, in Russian."""
    require_tools(("orca", "orca"), ("speech-dispatcher", "speech-dispatcher"))
    if not generic_module():
        skip("speech-dispatcher's generic module sd_generic not found in " + ", ".join(MODULE_DIRS))
    require_modules(("speechd", "python3-speechd"))
    if not system_has_russian_locale() and not (
            shutil.which("localedef") and os.path.isfile("/usr/share/i18n/locales/ru_RU")):
        skip("no ru_RU.UTF-8 locale, and none can be compiled (needs localedef and the "
             "Debian package locales)")
    others = orca_processes()
    if others:
        skip("another Orca of this user is running (pid %s); Orca will not start a second one,"
             " and a running screen reader is never replaced" % ", ".join(map(str, others)))


class ScreenReader:
    """Started by the session in steps, around the buses (see Session)."""

    def __init__(self, processes, scratch):
        self.processes = processes
        self.scratch = scratch
        self.locale_job = None
        self.orca = None
        self.speech = None
        self.orca_log = os.path.join(scratch, "orca-debug.log")
        self.synth_log = os.path.join(scratch, "synthesizer.txt")

    def prepare_home(self):
        """A throwaway home: Orca's and speech-dispatcher's settings, and an ALSA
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

    def start_locale(self):
        """Orca, the accessibility library's role names and speech-dispatcher's
        symbol names speak Russian only under a Russian locale. An installed
        ru_RU.UTF-8 is used as it is; otherwise one is compiled into the scratch
        folder and found through LOCPATH (nothing is installed)."""
        if system_has_russian_locale():
            return
        folder = os.path.join(self.scratch, "locale")
        os.mkdir(folder)
        os.environ["LOCPATH"] = folder
        self.locale_target = os.path.join(folder, "ru_RU.UTF-8")
        self.locale_job = self.processes.start(
            ["localedef", "-i", "ru_RU", "-f", "UTF-8", self.locale_target], dict(os.environ, LANG="C.UTF-8"),
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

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
        open(self.synth_log, "w").close()
        logs = os.path.join(self.scratch, "speechd-logs")
        os.mkdir(logs)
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
                'LogDir "%s"' % logs,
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
            process = self.processes.start(
                ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", conf,
                 "--communication-method", "unix_socket", "--socket-path", socket,
                 "--pid-file", os.path.join(self.scratch, "speechd.pid"), "--log-dir", logs],
                dict(os.environ), stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        speechd_log = os.path.join(logs, "speech-dispatcher.log")

        def listening():
            ended_early(process, "the private speech-dispatcher", "at start-up", lambda: tail(speechd_log))
            return os.path.exists(socket)
        wait_for(listening, lambda: "the private speech-dispatcher's socket:\n" + tail(speechd_log),
                 timeout=10, interval=0.05)
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    def start_orca(self):
        prefs = os.path.join(self.scratch, "orca-prefs")
        os.mkdir(prefs)
        shutil.copy(CUSTOMIZATIONS, os.path.join(prefs, "orca-customizations.py"))
        with open(os.path.join(self.scratch, "orca.out"), "wb") as out:
            self.orca = self.processes.start(["orca", "--user-prefs", prefs, "--debug-file", self.orca_log],
                                             russian(os.environ), stdin=subprocess.DEVNULL,
                                             stdout=out, stderr=subprocess.STDOUT)

    def wait_until_speaking(self):
        """Until Orca has said it is running (its start-up message); then its
        speech is in self.speech."""
        self.speech = Speech(self.orca_log, self.synth_log)

        def speaking():
            ended_early(self.orca, "Orca", "at start-up", lambda: "%s\n%s" % (
                tail(os.path.join(self.scratch, "orca.out")), tail(self.orca_log)))
            self.speech.poll()
            return self.speech.orca
        wait_for(speaking, lambda: "Orca's first words within 20 s of starting:\n" + tail(self.orca_log),
                 timeout=20)

    def versions(self):
        found = dict(self.speech.versions) if self.speech is not None else {}
        if found.get("orca") is None:   # a newer Orca's log does not say it: ask Orca
            try:
                said = subprocess.run(["orca", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      timeout=10, check=False).stdout.decode(errors="replace")
                # "Orca version 48.1, AT-SPI2 version: 2.56.2", after what Orca 48 says of the session
                match = re.search(r"\bversion\s+(\d[\w.]*)", said, re.IGNORECASE)
                found["orca"] = match.group(1) if match else None
            except (OSError, subprocess.TimeoutExpired):
                pass
        for path in (os.path.join(self.scratch, "speechd.out"),
                     os.path.join(self.scratch, "speechd-logs", "speech-dispatcher.log")):
            match = re.search(r"Speech Dispatcher (\S+) starting", log_text(path))
            if match:
                found["speechd"] = match.group(1)
                break
        return found


def russian(environment):
    """`environment` under Russian, as on a child's desktop."""
    env = dict(environment, LANG="ru_RU.UTF-8", LANGUAGE="ru", PYTHONUTF8="1")
    for variable in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES"):
        env.pop(variable, None)
    return env


# "SPEECH OUTPUT: 'text'", then maybe " voice=name" and the voice's settings.
# Orca 48 follows the text with its voice as a dictionary, which the log may cut short.
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\s*(?:voice=|\{|ACSS).*)?\s*$")
LOOSE_SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*)'")   # should another Orca add something else
# "BRAILLE LINE:  'text'": the whole line Orca puts on a braille display.
BRAILLE_LINE = re.compile(r"BRAILLE LINE:\s+'(.*)'")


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
