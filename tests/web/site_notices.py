#!/usr/bin/python3
"""The web site's licence files, read as whoever hosts the site (a school's IT
department) reads them:

  - the site serves LICENSE.txt (the repository's LICENSE) and
    THIRD-PARTY-NOTICES.txt, pre-compressed like its other text files, and the
    page links to both;
  - the notices name everything the link of the module pulled in, by the
    WebAssembly linker's own map (Qt, its bundled libraries, libjpeg-turbo,
    emscripten's libraries), and every notice carries licence text;
  - Qt for WebAssembly is used under the GPL, version 3: its notice says so,
    carries that licence's text and where the program's source is;
  - every face built into the module is named with its licence: the sheets'
    faces cut from Debian's font packages, and the DejaVu faces Qt's
    WebAssembly platform carries.

Usage: site_notices.py SITE WEB_BUILD_DIR LICENSE SOURCE_URL   (exit 77 when the site is not built)"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from notices_check import check_notices, read_notices, same_licence  # noqa: E402


def main(site, build_dir, licence, source_url):
    map_path = os.path.join(build_dir, "division-table.map")
    qt_trees = glob.glob(os.path.join(build_dir, "notices", "qt6-base_*"))
    if not os.path.isfile(os.path.join(site, "index.html")) or not os.path.isfile(map_path) or not qt_trees:
        print("SKIP: no web site with its link map in %s and %s (scripts/build-web.sh builds them)" % (site, build_dir))
        return 77
    problems = []
    for name in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
        if not os.path.isfile(os.path.join(site, name)):
            problems.append("the site has no %s" % name)
        elif not os.path.isfile(os.path.join(site, name + ".gz")):
            problems.append("the site has no pre-compressed %s.gz" % name)
    if problems:
        print("FAIL:\n  " + "\n  ".join(problems))
        return 1
    if not same_licence(os.path.join(site, "LICENSE.txt"), licence):
        problems.append("LICENSE.txt is not the repository's LICENSE")
    page = open(os.path.join(site, "index.html"), encoding="utf-8").read()
    if not re.search(r'<link rel="license" href="LICENSE\.txt">', page):
        problems.append("the page has no <link rel=license> to LICENSE.txt")
    if 'href="THIRD-PARTY-NOTICES.txt"' not in page:
        problems.append("the page does not link to THIRD-PARTY-NOTICES.txt")

    notices = read_notices(os.path.join(site, "THIRD-PARTY-NOTICES.txt"))
    headings, outside = check_notices(notices, map_path, build_dir, qt_trees[0], problems)
    qt = headings.get("Qt", "")
    if "Licence: GPL-3.0-only" not in qt:
        problems.append("Qt's notice does not name the GPL, version 3: %r" % qt)
    if not re.search(r"GNU GENERAL PUBLIC LICENSE\s+Version 3, 29 June 2007", notices):
        problems.append("the notices carry no text of the GPL, version 3")
    if source_url not in notices:
        problems.append("the notices do not say where the program's source is (%s)" % source_url)
    if not any(title.startswith("emscripten") for title in headings):
        problems.append("no notice for emscripten, whose runtime is in the module and its glue")

    built_in = " ".join(h for h in headings.values() if "Built in:" in h)
    for face in sorted(os.listdir(os.path.join(build_dir, "faces"))):
        if not re.search(r"Built in: (.*, )?%s(,|$| )" % re.escape(face), built_in, re.MULTILINE):
            problems.append("the face %s is built into the module, but named in no notice" % face)
    wasm_platform = next((members for path, members in outside.items() if path.endswith("libqwasm.a")), set())
    if any(member.startswith("qrc_wasmfonts") for member in wasm_platform) and "DejaVu Fonts" not in headings:
        problems.append("Qt's WebAssembly platform carries the DejaVu faces, which have no notice")

    if problems:
        print("FAIL:\n  " + "\n  ".join(problems))
        return 1
    print("LICENSE.txt and THIRD-PARTY-NOTICES.txt in the site, linked from the page")
    print("the link pulled in %d archives and objects from outside the build, each named in a notice; "
          "%d notices:" % (len(outside), len(headings)), *headings, sep="\n  ")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
