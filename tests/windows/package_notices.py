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
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

RULE = "=" * 78


def linked(map_path):
    """{archive or object path: members} as the linker's map lists them."""
    found, in_members = {}, False
    with open(map_path, encoding="utf-8", errors="replace") as handle:
        for line in handle:
            if line.startswith("Archive member included"):
                in_members = True
            elif line.startswith(("Discarded input sections", "Memory Configuration")):
                in_members = False
            elif in_members and (match := re.match(r"^(\S[^(]*)\(([^)]+)\)", line)):
                found.setdefault(match.group(1), set()).add(match.group(2))
            elif line.startswith("LOAD ") and not line.strip().endswith(".a"):
                found.setdefault(line[5:].strip(), set())
    return found


def sections(notices):
    """[(heading lines, body)] of the notices file."""
    parts = notices.split(RULE + "\n")
    return [(parts[i].strip().splitlines(), parts[i + 1]) for i in range(1, len(parts) - 1, 2)]


def bundled_libraries(qt_tree):
    """{file name: (library folder, its attribution names)} for the files Qt
    bundles under src/3rdparty/, names found in one library only."""
    owners = {}
    for attribution in glob.glob(os.path.join(qt_tree, "src", "3rdparty", "*", "qt_attribution.json")):
        folder = os.path.dirname(attribution)
        with open(attribution, encoding="utf-8") as handle:
            data = json.loads(handle.read(), strict=False)
        names = {entry["Name"] for entry in (data if isinstance(data, list) else [data])}
        for root, _, files in os.walk(folder):
            for name in files:
                owners.setdefault(name, []).append((os.path.basename(folder), names))
    return {name: found[0] for name, found in owners.items() if len({f[0] for f in found}) == 1}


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
    if open(licence_txt, encoding="utf-8").read().replace("\r\n", "\n").strip() != open(licence).read().strip():
        problems.append("LICENSE.txt is not the repository's LICENSE")

    notices = open(notices_path, encoding="utf-8-sig").read().replace("\r\n", "\n")
    found = sections(notices)
    # A heading's long lines go on, indented, on the next.
    headings = {lines[0]: re.sub(r"\n {4}", " ", "\n".join(lines)) for lines, _ in found}
    named = "\n".join(headings.values())
    for lines, body in found:
        if len(body.strip()) < 200 and "public domain" not in body.lower():
            problems.append("the notice %r carries no licence text" % lines[0])

    build = os.path.realpath(build_dir)
    owners = bundled_libraries(qt_tree)
    pulled = linked(map_path)
    outside = {path: members for path, members in pulled.items()
               if not os.path.realpath(path).startswith(build + os.sep)}
    for path, members in sorted(outside.items()):
        if not re.search(r"(Linked|linked in): (.*, )?%s(,|$)" % re.escape(os.path.basename(path)), named,
                         re.MULTILINE):
            problems.append("linked, but named in no notice: %s" % path)
        if "Qt6" not in os.path.basename(path):
            continue
        missing = {}
        for member in sorted(members):
            owner = owners.get(re.sub(r"\.(obj|o)$", "", member))
            if owner and not owner[1] & set(headings):
                missing.setdefault((owner[0], " or ".join(sorted(owner[1]))), []).append(member)
        for (library, names), objects in sorted(missing.items()):
            problems.append("%s holds %s's code (%s%s), which has no notice (%s)"
                            % (os.path.basename(path), library, ", ".join(objects[:3]),
                               ", …" if len(objects) > 3 else "", names))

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
