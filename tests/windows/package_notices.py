#!/usr/bin/python3
"""The licence files in the Windows packages, read as a school's IT department
reads them before handing the program out:

  - the .zip (unzip -l), the installer (7-Zip, which reads NSIS installers)
    and the .msi (msiextract) hold LICENSE.txt and THIRD-PARTY-NOTICES.txt
    beside division-table.exe, the build's own bytes (the installers' are
    checked installed, too, under Wine);
  - LICENSE.txt is the repository's LICENSE;
  - the notices name every library the link of the .exe pulled in, by the
    linker's own map: each archive or object file from outside the build is
    named in a heading, and every member of a Qt archive compiled from a
    library Qt bundles (src/3rdparty/<library>/) has that library's notice;
  - every notice carries licence text, not a heading alone.

Usage: package_notices.py ZIP SETUP.exe MSI NOTICES LICENSE.txt LICENSE MAP BUILD_DIR QT_TREE"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from notices_check import check_notices, read_notices, same_licence  # noqa: E402


def check_packages(zip_path, setup_path, msi_path, notices, licence, problems):
    wanted = {"LICENSE.txt": open(licence, "rb").read(), "THIRD-PARTY-NOTICES.txt": open(notices, "rb").read()}
    listing = subprocess.run(["unzip", "-l", zip_path], stdout=subprocess.PIPE, text=True, check=True).stdout
    with zipfile.ZipFile(zip_path) as archive:
        for name, data in wanted.items():
            if not re.search(r"\sdivision-table/%s$" % re.escape(name), listing, re.MULTILINE):
                problems.append("unzip -l lists no division-table/%s" % name)
            elif archive.read("division-table/" + name) != data:
                problems.append("the .zip's %s is not the build's" % name)
    # Debian 12's 7zip package names its program 7zz; Debian 13's, 7z.
    seven_zip = shutil.which("7zz") or shutil.which("7z") or "7zz"
    listing = subprocess.run([seven_zip, "l", "-ba", setup_path], stdout=subprocess.PIPE, text=True,
                             check=True).stdout.splitlines()
    for name, data in wanted.items():
        if not any(line.split()[-1:] == [name] for line in listing):
            problems.append("7-Zip lists no %s in the installer: %s" % (name, listing))
        elif subprocess.run([seven_zip, "e", "-so", setup_path, name], stdout=subprocess.PIPE,
                            check=True).stdout != data:
            problems.append("the installer's %s is not the build's" % name)
    folder = tempfile.mkdtemp()
    try:
        listing = subprocess.run(["msiextract", "-C", folder, msi_path], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout.splitlines()
        exe = [line for line in listing if line.endswith("division-table.exe")]
        for name, data in wanted.items():
            found = [line for line in listing if os.path.basename(line) == name]
            if not found or not exe or os.path.dirname(found[0]) != os.path.dirname(exe[0]):
                problems.append("msiextract gives no %s beside division-table.exe: %s" % (name, listing))
            elif open(os.path.join(folder, found[0]), "rb").read() != data:
                problems.append("the .msi's %s is not the build's" % name)
    finally:
        shutil.rmtree(folder)


def main(zip_path, setup_path, msi_path, notices_path, licence_txt, licence, map_path, build_dir, qt_tree):
    problems = []
    check_packages(zip_path, setup_path, msi_path, notices_path, licence_txt, problems)
    if not same_licence(licence_txt, licence):
        problems.append("LICENSE.txt is not the repository's LICENSE")
    headings, outside = check_notices(read_notices(notices_path), map_path, build_dir, qt_tree, problems)

    if problems:
        print("FAIL:\n  " + "\n  ".join(problems))
        return 1
    print("LICENSE.txt and THIRD-PARTY-NOTICES.txt beside the program in the .zip, the installer and the .msi, "
          "the build's bytes")
    print("the link pulled in %d archives and objects from outside the build, each named in a notice; "
          "%d notices:" % (len(outside), len(headings)), *headings, sep="\n  ")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:10]))
