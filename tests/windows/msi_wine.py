#!/usr/bin/python3
"""The per-machine .msi under Wine, as a school's administrator deploys it,
in a brand-new Wine prefix (a copy of one just made):

  - `msiexec /i PACKAGE.msi /qn` installs without a question: the program
    under Program Files\\Таблица деления with its LICENSE.txt and
    THIRD-PARTY-NOTICES.txt, the Start-menu shortcut "Таблица
    деления", and one entry in the list of installed programs under HKLM
    (name, version, publisher, size);
  - the installed program starts (Form1 comes up) and ends with status 0;
  - the same package again changes nothing;
  - `msiexec /x PACKAGE.msi /qn` leaves no file and no registry key of ours;
  - a package of a lower version, installed first, is replaced by this one in
    place: the program is this package's, and there is one entry, this version's.

Wine puts ProgramMenuFolder in the user's Start menu even for a per-machine
package (its Windows Installer does not yet follow ALLUSERS there); Windows
puts it in all users' Start menu. The shortcut is looked for in both, and
msi_tables.py checks that the package asks for the per-machine one.

Usage: msi_wine.py PACKAGE.msi OLDER.msi SCRATCH_DIR"""
import filecmp
import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from desktop import Failure, Session, run_test  # noqa: E402
from desktop.wine import Wine  # noqa: E402
from msi_tables import table  # noqa: E402

TIME_LIMIT = 220            # seconds for the whole run (Wine's ending comes on top)

PRODUCT = "Таблица деления"
PUBLISHER = "Division table maintainers"
UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
LICENCE_FILES = ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt")   # beside the program


def our_entries(wine):
    """The entries of the list of installed programs named like ours, under HKLM."""
    return {key: values for key, values in wine.registry("system.reg").items()
            if key.startswith(UNINSTALL) and values.get("DisplayName") == PRODUCT}


def state(wine):
    return wine.files(), set(wine.registry("system.reg")), set(wine.registry("user.reg"))


def msiexec(wine, *arguments):
    status = wine.run("msiexec", *arguments, "/qn", timeout=180)
    wine.wait()
    if status != 0:
        raise Failure("msiexec %s /qn ended with status %d" % (" ".join(arguments), status))


def installed_program(prefix):
    return os.path.join(prefix, "drive_c", "Program Files", PRODUCT, "division-table.exe")


def shortcuts(prefix):
    drive = os.path.join(prefix, "drive_c")
    return (glob.glob(os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                   PRODUCT + ".lnk"))
            + glob.glob(os.path.join(drive, "users", "*", "AppData", "Roaming", "Microsoft", "Windows",
                                     "Start Menu", "Programs", PRODUCT + ".lnk")))


def check_installed(wine, version):
    program = installed_program(wine.prefix)
    for path in (program, *(os.path.join(os.path.dirname(program), name) for name in LICENCE_FILES)):
        if not os.path.isfile(path):
            raise Failure("%s is not installed: no %s" % (os.path.basename(path), path))
    links = shortcuts(wine.prefix)
    if len(links) != 1:
        raise Failure("%d Start-menu shortcuts %r, not one" % (len(links), PRODUCT))
    entries = our_entries(wine)
    if len(entries) != 1:
        raise Failure("%d entries %r in the list of installed programs, not one: %s"
                      % (len(entries), PRODUCT, sorted(entries)))
    key, values = next(iter(entries.items()))
    wanted = {"DisplayVersion": version, "Publisher": PUBLISHER}
    wrong = {name: values.get(name) for name, value in wanted.items() if values.get(name) != value}
    size = values.get("EstimatedSize", "0").lstrip("0") or values.get("Size", "")
    if wrong or not size:
        raise Failure("the entry %s is %s (wanted %s and a size)" % (key, values, wanted))
    print("installed %s: %s, the shortcut %s, the entry HKLM\\%s (%s %s, %s, size %s KiB)"
          % (version, os.path.relpath(program, wine.prefix), os.path.relpath(links[0], wine.prefix),
             key, values["DisplayName"], version, PUBLISHER, values.get("Size") or values.get("EstimatedSize")))
    return program


def check_removed(wine, before, what, codes):
    files, machine, user = state(wine)
    left = sorted(files - before[0]) + sorted(machine - before[1]) + sorted(user - before[2])
    ours = [item for item in left if re.search(r"division|Таблица|tablicadelenia", item, re.IGNORECASE)
            or any(code in item.upper() for code in codes)]
    folder = os.path.dirname(installed_program(wine.prefix))
    if os.path.exists(folder):
        ours.append(os.path.relpath(folder, wine.prefix))
    if ours:
        raise Failure("left behind after %s: %s" % (what, ours))
    print("%s: no file, folder or registry key of ours left" % what)
    if left:
        print("Windows Installer's own keys for all packages, added meanwhile:", *left, sep="\n  ")


def properties(package):
    return {row["Property"]: row["Value"] for row in table(package, "Property")}


def product_code(package):
    code = properties(package)["ProductCode"].strip("{}").upper()
    # Windows Installer also keys its records by the code "packed": each part reversed.
    parts = code.split("-")
    packed = "".join(part[::-1] for part in parts[:3]) + "".join(
        pair[::-1] for part in parts[3:] for pair in re.findall("..", part))
    return code, packed


def version_of(package):
    return properties(package)["ProductVersion"]


def test(package, older, scratch):
    wine = Wine(os.path.join(scratch, "wine-prefix-msi"), fresh=True)
    codes = product_code(package) + product_code(older)
    version, older_version = version_of(package), version_of(older)
    carried = package_program(package, scratch)
    with Session(display="xvfb", wine=wine, limit=TIME_LIMIT) as session:
        before = state(wine)

        msiexec(wine, "/i", package)
        program = check_installed(wine, version)
        print("the installed program started: Form1 at %d, %d, %d × %d, and ended with status 0 when closed"
              % session.start_and_close(["wine", program], env=wine.env))

        installed = state(wine)
        msiexec(wine, "/i", package)
        if state(wine) != installed:
            raise Failure("installing the same package again changed the prefix")
        check_installed(wine, version)
        print("the same package again: nothing changed")

        msiexec(wine, "/x", package)
        check_removed(wine, before, "removed", codes)

        msiexec(wine, "/i", older)
        older_program = check_installed(wine, older_version)
        if filecmp.cmp(older_program, carried, shallow=False):
            raise Failure("the older package carries the same program: the upgrade would show nothing")
        msiexec(wine, "/i", package)
        upgraded = check_installed(wine, version)
        if not filecmp.cmp(upgraded, carried, shallow=False):
            raise Failure("after the upgrade the program is not this package's")
        print("%s upgraded to %s in place: this package's program, one entry" % (older_version, version))
        msiexec(wine, "/x", package)
        check_removed(wine, before, "removed after the upgrade", codes)


def package_program(package, scratch):
    """The program as the package carries it, extracted with msiextract."""
    folder = os.path.join(scratch, "msi-contents")
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run(["msiextract", "-C", folder, package], stdout=subprocess.DEVNULL, check=True)
    found = glob.glob(os.path.join(folder, "**", "division-table.exe"), recursive=True)
    if len(found) != 1:
        raise Failure("msiextract gave %s" % found)
    return found[0]


if __name__ == "__main__":
    sys.exit(run_test(test, *sys.argv[1:4]))
