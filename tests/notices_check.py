"""The third-party notices of a package read against what the linker really
pulled into the program (its map), as a school's IT department would check
them: every archive or object file from outside the build named in a
heading, every member of a Qt archive compiled from a library Qt bundles
(src/3rdparty/<library>/) covered by that library's notice, and every notice
carrying licence text, not a heading alone. Used by the Windows packages'
test and the web site's."""
import glob
import json
import os
import re

RULE = "=" * 78
# lld's map (the WebAssembly linker's): the input file, or the archive and its
# member, in the "In" column, then ":(section or symbol)".
LLD_INPUT = re.compile(r"^\s+\S+\s+\S+\s+\S+\s+([^\s<][^:(]*?)(?:\(([^()]+)\))?:\(")


def linked(map_path):
    """{archive or object path: members} as GNU ld's or lld's map lists them."""
    found, in_members = {}, False
    with open(map_path, encoding="utf-8", errors="replace") as handle:
        lld = re.match(r"^\s+(Addr|VMA)\s", handle.readline())
        handle.seek(0)
        for line in handle:
            if lld:
                if match := LLD_INPUT.match(line):
                    members = found.setdefault(match.group(1), set())
                    if match.group(2):
                        members.add(match.group(2))
            elif line.startswith("Archive member included"):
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


def headings_of(notices):
    """{first heading line: the whole heading, its long lines joined}."""
    return {lines[0]: re.sub(r"\n {4}", " ", "\n".join(lines)) for lines, _ in sections(notices)}


def read_notices(path):
    return open(path, encoding="utf-8-sig").read().replace("\r\n", "\n")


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


def check_notices(notices, map_path, build_dir, qt_tree, problems):
    """Checks the notices' text against the map; returns (headings, the linked
    files from outside the build)."""
    headings = headings_of(notices)
    named = "\n".join(headings.values())
    for lines, body in sections(notices):
        if len(body.strip()) < 200 and "public domain" not in body.lower():
            problems.append("the notice %r carries no licence text" % lines[0])

    build = os.path.realpath(build_dir)
    owners = bundled_libraries(qt_tree)
    outside = {path: members for path, members in linked(map_path).items()
               if not os.path.realpath(os.path.join(build, path)).startswith(build + os.sep)}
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
    return headings, outside


def same_licence(licence_txt, licence):
    return open(licence_txt, encoding="utf-8").read().replace("\r\n", "\n").strip() == open(licence).read().strip()
