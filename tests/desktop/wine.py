"""A private Wine prefix: a copy of the build's template prefix (see
../windows/wine_prefix.sh, which the QTest runs under Wine share), and the
environment to run Windows programs in it."""
import contextlib
import os
import re
import shutil
import subprocess

from .outcome import Failure, SKIPPED, skip

PREFIX_SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                             "windows", "wine_prefix.sh")


class Wine:
    def __init__(self, prefix, fresh=False):
        self.prefix = os.path.abspath(prefix)
        self.fresh = fresh         # a brand-new prefix, removed again at the end
        self.env = None

    def start(self, env, undo):
        """Makes the prefix ready (skips where Wine cannot run 64-bit programs)
        and returns the environment for Wine; `undo` is the session's, on
        which the prefix's ending (and a fresh one's removal) is registered."""
        if self.fresh:
            self.remove()
            undo("removing the Wine prefix", self.remove)
        env = dict(env, WINEPREFIX=self.prefix)
        env.pop("QT_QPA_PLATFORM", None)   # the program's own Windows backend
        undo("ending the Wine prefix's processes", self.end)
        ready = subprocess.run(["bash", PREFIX_SCRIPT], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if ready.returncode == SKIPPED:
            skip(ready.stdout.strip().removeprefix("SKIP: "))
        if ready.returncode != 0:
            raise Failure("could not make the Wine prefix %s: %s" % (self.prefix, ready.stdout))
        env["WINEDEBUG"] = "-all"
        # No Mono or Gecko download prompts, no menu entries on the Linux desktop.
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
        self.env = env
        return env

    def run(self, *arguments, timeout=120):
        """Runs `wine ARGUMENTS…` to its end; returns its exit status."""
        return subprocess.run(["wine", *arguments], env=self.env, stdin=subprocess.DEVNULL,
                              timeout=timeout, check=False).returncode

    def wait(self, timeout=60):
        """Until every process of the prefix has ended (and the registry is written)."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=timeout, check=False)

    def end(self):
        """Ends every process of the prefix and waits for it (within the
        session's WINE_ENDING); what is still running then carries the
        session's token, and the session ends it."""
        if self.env is None:
            return
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, check=False)
            self.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass

    def remove(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.prefix + ".lock")   # wine_prefix.sh's lock file

    def files(self):
        """The prefix's files, as paths relative to drive_c, but Wine's own
        system folder (where Windows Installer also keeps its copies of
        packages) and the temporary folders (where an uninstaller runs from a
        copy of itself, as on Windows)."""
        drive = os.path.join(self.prefix, "drive_c")
        found = set()
        for folder, subfolders, files in os.walk(drive):
            relative = os.path.relpath(folder, drive)
            if relative == "windows" or os.path.basename(relative) == "Temp":
                subfolders[:] = []
                continue
            found.update(os.path.normpath(os.path.join(relative, name)) for name in files)
        return found

    def registry(self, hive):
        """{key: {name: value}} of "system.reg" (HKLM) or "user.reg" (HKCU),
        once Wine has written them: names and values as text, numbers too."""
        self.wait()
        keys = {}
        current = None
        with open(os.path.join(self.prefix, hive), encoding="utf-8", errors="replace") as reg:
            for line in reg:
                line = line.rstrip("\n")
                if line.startswith("["):
                    current = keys.setdefault(reg_text(line[1:line.index("]")]), {})
                elif current is not None and line.startswith('"') and '"=' in line:
                    name, _, value = line.partition('"=')
                    if value.startswith("str("):      # str(2): an expandable string
                        value = value.partition(":")[2]
                    elif value.startswith("dword:"):
                        value = str(int(value[6:], 16))
                    current[reg_text(name[1:])] = reg_text(value.strip('"'))
        return keys


def reg_text(text):
    """Text as Wine writes it in its .reg files (\\x422 for "Т", \\\\ for \\)."""
    return re.sub(r"\\x([0-9a-fA-F]{1,4})|\\(.)",
                  lambda m: chr(int(m.group(1), 16)) if m.group(1) else m.group(2), text)
