#!/usr/bin/python3
"""The Windows installer under Wine, as a teacher without administrator rights
uses it, in a brand-new Wine prefix (a copy of one just made):

  - a silent install (setup.exe /S) puts the program, with its LICENSE.txt
    and THIRD-PARTY-NOTICES.txt, under the user's own
    %LOCALAPPDATA%\\Programs, a shortcut "Таблица деления" in the user's
    Start menu, and an entry in the list of installed programs (HKCU);
  - the installed program starts (Form1 comes up) and ends with status 0 when
    its main window is closed;
  - a silent uninstall, with the command the list of installed programs gives,
    leaves no file (outside the temporary folder) and no registry key behind.

Usage: installer_wine.py SETUP.exe SCRATCH_DIR  (a private desktop session, tests/desktop)."""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from desktop import Failure, Session, run_test  # noqa: E402
from desktop.wine import Wine  # noqa: E402

TIME_LIMIT = 200            # seconds for the whole run (Wine's ending comes on top)

PRODUCT = "Таблица деления"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\org.tablicadelenia.division_table"
OUR_NAMES = re.compile(r"division|tablicadelenia|Таблица", re.IGNORECASE)


def test(setup, scratch):
    with Session(display="xvfb", wine=Wine(os.path.join(scratch, "wine-prefix-installer"), fresh=True),
                 limit=TIME_LIMIT) as session:
        wine = session.wine
        prefix = wine.prefix
        files_before = wine.files()
        keys_before = set(wine.registry("user.reg"))

        status = wine.run(setup, "/S")
        wine.wait()
        if status != 0:
            raise Failure("the silent install ended with status %d" % status)
        users = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData"))
        user = next(os.path.dirname(path) for path in users if not path.split(os.sep)[-2] == "Public")
        program = os.path.join(user, "AppData", "Local", "Programs", PRODUCT, "division-table.exe")
        shortcut = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                "Programs", PRODUCT + ".lnk")
        folder = os.path.dirname(program)
        for path, what in ((program, "the program"), (shortcut, "the Start-menu shortcut"),
                           (os.path.join(folder, "LICENSE.txt"), "the licence"),
                           (os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), "the third-party notices")):
            if not os.path.isfile(path):
                raise Failure("%s is not at %s" % (what, path))
        installed = sorted(wine.files() - files_before)
        print("installed:", *installed, sep="\n  ")
        keys = set(wine.registry("user.reg"))
        if UNINSTALL_KEY not in keys:
            raise Failure("no entry in the list of installed programs (HKCU\\%s)" % UNINSTALL_KEY)
        uninstall = wine.registry("user.reg")[UNINSTALL_KEY].get("QuietUninstallString", "")
        if not uninstall.endswith('\\uninstall.exe" /S'):
            raise Failure("the quiet uninstall command is %r" % uninstall)
        print("listed among installed programs; quiet uninstall:", uninstall)

        print("the installed program started: Form1 at %d, %d, %d × %d, and ended with status 0 when closed"
              % session.start_and_close(["wine", program], env=wine.env))

        # What the list of installed programs runs for a quiet uninstall.
        uninstaller = os.path.join(os.path.dirname(program), "uninstall.exe")
        status = wine.run(uninstaller, "/S")
        wine.wait()
        if status != 0:
            raise Failure("the silent uninstall ended with status %d" % status)
        left_files = sorted(wine.files() - files_before)
        new_keys = set(wine.registry("user.reg")) - keys_before
        left_keys = sorted(key for key in new_keys if OUR_NAMES.search(key))
        if left_files or left_keys:
            raise Failure("left behind after uninstalling: %s" % (left_files + left_keys))
        print("uninstalled: no file and no registry key of the program left")
        if new_keys:
            print("registry keys Wine itself added meanwhile:", *sorted(new_keys), sep="\n  ")


if __name__ == "__main__":
    sys.exit(run_test(test, *sys.argv[1:3]))
