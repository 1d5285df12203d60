#!/usr/bin/python3
"""Reads the .msi's tables with msiinfo, as a school's administrator (or a
deployment tool) would before rolling it out, and checks that it installs
per machine only: ALLUSERS=1 and no "no privileges" flag; every file under
Program Files (64-bit), every shortcut in the Start menu's programs folder
(all users' under ALLUSERS=1), every registry row under HKLM, none under
a user's profile or HKCU; Russian as its language, the Cyrillic names read
back whole in the code page the package records (1251), and the upgrade
that replaces any earlier version.

Usage: msi_tables.py PACKAGE.msi"""
import re
import subprocess
import sys

PRODUCT = "Таблица деления"
UPGRADE_CODE = "{7D4E2B0A-9C1F-4F6E-8A53-2F0C6D1B9E47}"
MACHINE_FOLDERS = {"ProgramFiles64Folder", "ProgramMenuFolder"}
HKLM, HKCU = 2, 1
NO_PRIVILEGES = 8               # the summary's "Word Count" flag of a per-user package


def table(package, name):
    """The rows of table `name` as dictionaries (msiinfo export: names, types, keys, rows)."""
    lines = [line for line in subprocess.run(["msiinfo", "export", package, name], stdout=subprocess.PIPE,
                                             text=True, check=True).stdout.splitlines() if line]
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def root_folder(directories, directory):
    """The standard folder a directory lies in (its ancestor below TARGETDIR)."""
    parents = {row["Directory"]: row["Directory_Parent"] for row in directories}
    while parents.get(directory) not in ("TARGETDIR", "", None):
        directory = parents[directory]
    return directory


def long_name(default_dir):
    return default_dir.split("|")[-1]


def main(package):
    problems = []
    properties = {row["Property"]: row["Value"] for row in table(package, "Property")}
    for name, wanted in (("ALLUSERS", "1"), ("ProductName", PRODUCT), ("ProductLanguage", "1049"),
                         ("UpgradeCode", UPGRADE_CODE)):
        if properties.get(name, "").upper() != wanted.upper():
            problems.append("property %s is %r, not %r" % (name, properties.get(name), wanted))
    if "ARPPRODUCTICON" not in properties:
        problems.append("no icon for the list of installed programs (ARPPRODUCTICON)")

    directories = table(package, "Directory")
    components = {row["Component"]: row for row in table(package, "Component")}
    names = {row["Directory"]: long_name(row["DefaultDir"]) for row in directories}
    for row in table(package, "File"):
        directory = components[row["Component_"]]["Directory_"]
        if root_folder(directories, directory) != "ProgramFiles64Folder" or names[directory] != PRODUCT:
            problems.append("file %s goes to %s (in %s), not Program Files\\%s"
                            % (row["FileName"], names[directory], root_folder(directories, directory), PRODUCT))
        if not int(components[row["Component_"]]["Attributes"]) & 256:
            problems.append("file %s's component is not 64-bit" % row["FileName"])
    shortcuts = table(package, "Shortcut")
    for row in shortcuts:
        if root_folder(directories, row["Directory_"]) != "ProgramMenuFolder" or long_name(row["Name"]) != PRODUCT:
            problems.append("shortcut %r goes to %s" % (row["Name"], row["Directory_"]))
    if not shortcuts:
        problems.append("no Start-menu shortcut")
    for row in table(package, "Registry"):
        if int(row["Root"]) != HKLM and not (int(row["Root"]) == -1 and properties.get("ALLUSERS") == "1"):
            problems.append("registry row %s is under %s, not HKLM"
                            % (row["Key"], "HKCU" if int(row["Root"]) == HKCU else "root %s" % row["Root"]))
    for row in directories:
        if row["Directory_Parent"] == "TARGETDIR" and row["Directory"] not in MACHINE_FOLDERS:
            problems.append("the package uses the folder %s" % row["Directory"])

    upgrades = table(package, "Upgrade")
    if not any(row["UpgradeCode"].upper() == UPGRADE_CODE and row["ActionProperty"] == "WIX_UPGRADE_DETECTED"
               for row in upgrades):
        problems.append("no major upgrade of earlier versions (Upgrade table: %s)" % upgrades)

    summary = subprocess.run(["msiinfo", "suminfo", package], stdout=subprocess.PIPE, text=True,
                             check=True).stdout
    template = re.search(r"^Template: (.*)$", summary, re.MULTILINE).group(1)
    source = int(re.search(r"^Source: (\d+)", summary, re.MULTILINE).group(1))
    if template != "x64;1049":
        problems.append("the summary's template is %r, not 'x64;1049'" % template)
    if source & NO_PRIVILEGES:
        problems.append("the summary marks the package as needing no privileges (per user)")
    codepage = subprocess.run(["msiinfo", "export", package, "_ForceCodepage"], stdout=subprocess.PIPE,
                              text=True, check=True).stdout.split()
    if codepage[:1] != ["1251"]:
        problems.append("the database records the code page %s, not 1251" % codepage[:1])

    if problems:
        print("FAIL: the package is not per machine as it should be:\n  " + "\n  ".join(problems))
        return 1
    print("per machine: ALLUSERS=1; %d file(s) under Program Files\\%s, %d shortcut(s) in the Start menu's "
          "programs, no registry row under HKCU; template %s, code page 1251; a major upgrade of %s"
          % (len(table(package, "File")), PRODUCT, len(shortcuts), template, UPGRADE_CODE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
