#!/usr/bin/env python3
"""Writes the notices a package of the program must carry for the work of
others that is linked into it: for every library its name, version,
copyright lines and licence text, taken from the libraries' own attribution
files, so that a library added to the link, or dropped from it, changes the
notices by itself. Also writes the program's own LICENSE as a Windows text file.

What is linked is read from the linker's map of the program (GNU ld's or
lld's -Map, the latter for WebAssembly):
every archive member it pulled in and every object file it loaded. Each is
then found a home:

  - under a library prefix given with --source: a library built here from a
    Debian source package (its .dsc). Its attribution comes from the source
    tree unpacked beside the build (see third_party_notices.cmake):
      * Qt keeps one qt_attribution.json per bundled piece of others' work;
        an entry counts when a source file it covers (its Files, its Path,
        or else its folder) went into a linked archive member, compiled or
        #included;
      * the library itself: its Debian copyright file's "Files: *" stanza
        (copyright lines), its licence texts from the source's own files;
  - anywhere else: a file of an installed Debian package (the compiler's
    runtime, the MinGW-w64 libraries), whose copyright file in
    /usr/share/doc/<package>/ is its attribution;
  - under the program's own build tree: the program itself, no notice.
A linked file that is none of these stops the build: it would ship unnamed.
Data built into the program from others' files (the faces a web page draws
in, --embedded) are named the same way, by their Debian package.

Usage: third_party_notices.py --map PROGRAM.map --program-tree BUILD_DIR
         --source NAME=PREFIX=TREE=DSC[=LICENCE-ID] ... [--licence-files NAME=FILE,FILE ...]
         [--embedded FILE ...]
         --program-source URL --licence LICENSE --licence-out LICENSE.txt
         --out THIRD-PARTY-NOTICES.txt"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys
import textwrap

RULE = "=" * 78
SKIP_TREES = ("tests", "examples", "util", "cmake", "coin", "doc", "qmake")
DIRECTIVE = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif|include)\b(.*)$")
# Macro families the compiler's table (--macros) answers for: one it lacks is
# not defined for this platform. Any other name leaves a condition open.
KNOWN_FAMILIES = re.compile(r"^(Q_OS_|Q_CC_|Q_PROCESSOR_|_WIN|__MINGW|__APPLE__|__linux__|__ANDROID__|ANDROID$|"
                            r"__EMSCRIPTEN__|__unix__|_MSC_VER)")

# What a licence asks of the one who hands the program out, beside its text.
OBLIGATIONS = {
    "LGPL-3.0-only": """\
{name} is used under the GNU Lesser General Public License, version 3
(its text and that of the GNU General Public License, version 3, which it
adds to, follow). The program links {name} statically. To use it with another
or a changed {name}, rebuild it: its whole source, under the MIT licence, is
public ({source}), and its README's "Windows" section builds it, with
{name} from the Debian source package named above (scripts/windows/toolchain.sh
shows every option {name} is built with); build your {name} in its place and
link the program's objects against it. The program keeps no copy protection
and no signature that would stop a relinked program from running.""",
    "GPL-3.0-only": """\
{name} is used under the GNU General Public License, version 3 (its text
follows), and so is the program as a whole, as it is handed out in this
package. Its whole source is public ({source}); {name}'s is the Debian source
package named above.""",
}
# A licence that is an addition to another carries that one's text too.
ADDS_TO = {"LGPL-3.0-only": ["GPL-3.0-only"]}


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        return handle.read().replace("\r\n", "\n").strip("\n\ufeff") + "\n"


# --- the linker's map ---------------------------------------------------------

# An input section in lld's map (wasm-ld, ld.lld): the file, or the archive and
# its member, in the "In" column, then ":(section or symbol)".
LLD_INPUT = re.compile(r"^\s+\S+\s+\S+\s+\S+\s+([^\s<][^:(]*?)(?:\(([^()]+)\))?:\(")


def linked_files(map_path):
    """{path: set of member names} (an empty set for an object file loaded whole),
    from GNU ld's map or lld's (the WebAssembly linker's)."""
    members, loaded = {}, set()
    section = None
    with open(map_path, encoding="utf-8", errors="replace") as handle:
        first = handle.readline()
        handle.seek(0)
        if re.match(r"^\s+(Addr|VMA)\s", first):
            for line in handle:
                found = LLD_INPUT.match(line)
                if found and found.group(2):
                    members.setdefault(os.path.normpath(found.group(1)), set()).add(found.group(2))
                elif found:
                    loaded.add(found.group(1))
        else:
            for line in handle:
                if line.startswith("Archive member included"):
                    section = "members"
                    continue
                if re.match(r"^(Discarded input sections|Allocating common symbols|Memory Configuration)", line):
                    section = None
                if line.startswith("LOAD "):
                    loaded.add(line[5:].strip())
                    continue
                if section == "members":
                    found = re.match(r"^([^\s(][^(]*)\(([^)]+)\)", line)
                    if found:
                        members.setdefault(os.path.normpath(found.group(1)), set()).add(found.group(2))
    result = {path: names for path, names in members.items()}
    for path in loaded:
        path = os.path.normpath(path)
        if not path.endswith(".a") and path not in result:
            result[path] = set()
    return result


# --- Debian's copyright files -------------------------------------------------

def dep5_stanzas(text):
    """The stanzas of a machine-readable copyright file, as {field: value}."""
    stanzas = []
    for block in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            stanzas.append(fields)
    return stanzas


def copyright_lines(text):
    stanzas = dep5_stanzas(text) if text.startswith("Format:") else []
    lines = [line for stanza in stanzas if "Copyright" in stanza for line in stanza["Copyright"].splitlines()]
    if not lines:
        for line in text.splitlines():
            found = re.search(r"(copyright\s*(\(c\)|©).*?)(\.?\s*(<br>|All Rights Reserved.*)?\s*)$", line, re.IGNORECASE)
            if found and not re.search(r"copyright (notice|holder|law)", line, re.IGNORECASE):
                lines.append(found.group(1).rstrip("."))
    return sorted(set(line for line in lines if line), key=lines.index)


def required_statements(texts):
    """What a licence asks the documentation of a binary to state, quoted from
    its text (the IJG's "based in part on the work of the Independent JPEG
    Group")."""
    found = []
    for text in texts:
        flat = re.sub(r"\s+", " ", text)
        for match in re.finditer(r"(?:must include a message stating|must state that):? \"?(this software is based "
                                 r"in part on the work of the [A-Z][\w ]+?)[.\"]", flat, re.IGNORECASE):
            statement = match.group(1)[0].upper() + match.group(1)[1:] + "."
            if statement not in found:
                found.append(statement)
    return found


# --- what the preprocessor would take --------------------------------------------

class Conditions:
    """Evaluates #if conditions as far as the compiler's own macro table for
    the program's platform (gcc -dM -E) decides them: platform and compiler
    tests, and Qt's features where the table has them. A condition on anything
    else is open, and every branch of it counts as taken."""

    def __init__(self, path):
        self.macros = {}
        if path:
            for line in read_text(path).splitlines():
                parts = line.split(None, 2)
                if len(parts) >= 2 and parts[0] == "#define" and "(" not in parts[1]:
                    self.macros[parts[1]] = parts[2] if len(parts) > 2 else ""

    def value(self, name):
        if name in self.macros:
            value = self.macros[name].strip("() ")
            return int(value.rstrip("uUlL"), 0) if re.fullmatch(r"-?(0x)?[0-9a-fA-F]+[uUlL]*", value) else None
        return 0 if self.macros and KNOWN_FAMILIES.match(name) else None

    def decide(self, condition):
        """True, False, or None when the table cannot tell."""
        condition = re.sub(r"/\*.*?\*/|//.*$", "", condition).strip()
        unknown = []

        def defined(match):
            name = match.group(1) or match.group(2)
            if name in self.macros:
                return "1"
            if self.macros and KNOWN_FAMILIES.match(name):
                return "0"
            unknown.append(name)
            return "0"

        def feature(match):
            value = self.value("QT_FEATURE_" + match.group(1))
            if value is None:
                unknown.append(match.group(1))
                return "0"
            return "1" if value == 1 else "0"

        def name(match):
            value = self.value(match.group(0))
            if value is None:
                unknown.append(match.group(0))
                return "0"
            return str(value)

        text = re.sub(r"\bdefined\s*(?:\(\s*(\w+)\s*\)|(\w+))", defined, condition)
        text = re.sub(r"\bQT_CONFIG\s*\(\s*(\w+)\s*\)", feature, text)
        text = re.sub(r"\b[A-Za-z_]\w*\b", name, text)
        if unknown:
            return None
        text = text.replace("&&", " and ").replace("||", " or ")
        text = re.sub(r"!(?!=)", " not ", text)
        try:
            return bool(eval(text, {"__builtins__": {}}))   # digits and operators only, by now
        except Exception:
            return None

    # CMake's names for platforms, by the compiler's macros for them.
    CMAKE_PLATFORMS = {"WIN32": "_WIN32", "MINGW": "__MINGW32__", "MSVC": "_MSC_VER", "APPLE": "__APPLE__",
                       "MACOS": "__APPLE__", "IOS": "__APPLE__", "UNIX": "__unix__", "LINUX": "__linux__",
                       "ANDROID": "__ANDROID__", "WASM": "__EMSCRIPTEN__", "EMSCRIPTEN": "__EMSCRIPTEN__",
                       "QNX": "__QNX__", "INTEGRITY": "__INTEGRITY", "VXWORKS": "__VXWORKS__",
                       "HAIKU": "__HAIKU__", "FREEBSD": "__FreeBSD__", "SOLARIS": "__sun", "HPUX": "__hpux"}

    def decide_cmake(self, condition):
        """A CONDITION of Qt's CMake files, as far as platforms and features
        decide it: True, False, or None."""
        if not self.macros:
            return None
        words = []
        for word in re.findall(r"\(|\)|[^\s()]+", condition):
            if word in ("AND", "OR", "NOT"):
                words.append(word.lower())
            elif word in "()":
                words.append(word)
            elif word in self.CMAKE_PLATFORMS:
                words.append(str(self.CMAKE_PLATFORMS[word] in self.macros))
            elif word.startswith("QT_FEATURE_") and self.value(word) is not None:
                words.append(str(self.value(word) == 1))
            else:
                return None
        try:
            return bool(eval(" ".join(words), {"__builtins__": {}}))
        except Exception:
            return None

    def includes(self, text):
        """The names the file #includes in the branches that may be taken."""
        names, stack = [], []      # each level: [taken so far (True/False/None), active now]
        active = True
        for line in text.splitlines():
            found = DIRECTIVE.match(line)
            if not found:
                continue
            word, rest = found.groups()
            if word == "include":
                if active:
                    name = re.match(r'\s*[<"]([^>"]+)[>"]', rest)
                    if name:
                        names.append(name.group(1))
            elif word in ("if", "ifdef", "ifndef"):
                if word == "if":
                    decided = self.decide(rest)
                else:
                    decided = self.decide("defined(%s)" % rest.split()[0]) if rest.split() else None
                    if word == "ifndef" and decided is not None:
                        decided = not decided
                stack.append([decided, active])
                active = active and decided is not False
            elif word in ("elif", "else") and stack:
                taken, outer = stack[-1]
                decided = True if word == "else" else self.decide(rest)
                if taken is True:
                    active = False
                else:
                    active = outer and decided is not False
                    if decided is None or taken is None:
                        stack[-1][0] = None
                    elif decided:
                        stack[-1][0] = True
            elif word == "endif" and stack:
                active = stack.pop()[1]
        return names


def expand_variables(words, listing, known=None):
    """${name} in a CMake call, as set(name ...) in the same CMake file sets it
    or `known` gives it (the source tree's folders), through values that
    themselves name variables."""
    known = known or {}

    def value(match):
        if match.group(1) in known:
            return known[match.group(1)]
        found = re.search(r"\bset\(\s*%s\s(.*?)\)" % re.escape(match.group(1)), listing, re.DOTALL)
        return found.group(1) if found else ""
    for _ in range(4):
        expanded = re.sub(r"\$\{(\w+)\}", value, words)
        if expanded == words:
            break
        words = expanded
    return words


# --- a library built here from a Debian source package ---------------------------

class SourceTree:
    def __init__(self, name, prefix, tree, dsc, used_under, licence_files, conditions):
        self.name, self.prefix, self.tree = name, os.path.realpath(prefix), tree
        self.conditions = conditions
        self.used_under, self.licence_files = used_under, licence_files
        stem = os.path.basename(dsc)[:-len(".dsc")]
        self.package, self.debian_version = stem.split("_", 1)
        self.version = re.sub(r"^\d+:", "", self.debian_version).split("-")[0].split("+")[0]
        self.entries = self._attributions()
        self._by_name = None

    def _attributions(self):
        entries = []
        for path in sorted(glob.glob(os.path.join(self.tree, "src", "**", "qt_attribution.json"), recursive=True)):
            folder = os.path.dirname(path)
            with open(path, encoding="utf-8") as handle:
                # Qt's files hold line breaks inside strings, and repeat keys
                # (the last one counts, as for Qt's own scanner).
                data = json.loads(handle.read(), strict=False)
            for entry in data if isinstance(data, list) else [data]:
                # A string of names, or (Qt 6.8) a list of them.
                scope = entry.get("Path") or entry.get("Files") or ""
                if isinstance(scope, str):
                    scope = re.split(r"[\s,]+", scope)
                scope = [os.path.normpath(os.path.join(folder, item))
                         for item in scope if item] or [folder]
                entries.append(dict(entry, folder=folder, scope=scope))
        return entries

    def _source_files(self):
        if self._by_name is None:
            self._by_name = {}
            for root, folders, files in os.walk(os.path.join(self.tree, "src")):
                folders[:] = [f for f in folders if f not in SKIP_TREES]
                for name in files:
                    self._by_name.setdefault(name, []).append(os.path.join(root, name))
        return self._by_name

    def _resource_files(self, name):
        """The files Qt's resource "name" (qt_internal_add_resource) is made of."""
        for listing in glob.glob(os.path.join(self.tree, "src", "**", "CMakeLists.txt"), recursive=True):
            text = read_text(listing)
            call = re.search(r'qt_internal_add_resource\(\s*\w+\s+"%s"(.*?)\n\)' % re.escape(name), text, re.DOTALL)
            if not call:
                continue
            folder = os.path.dirname(listing)
            known = {"QtBase_SOURCE_DIR": self.tree, "CMAKE_CURRENT_SOURCE_DIR": folder}
            words = re.findall(r'"[^"]*"|\S+', expand_variables(call.group(1), text, known))
            return [os.path.normpath(os.path.join(folder, word.strip('"'))) for word in words
                    if os.path.isfile(os.path.join(folder, word.strip('"')))]
        return []

    def _target_sources(self, archive):
        """Every source Qt's CMake files give the target that makes the archive
        ("libQt6Core.a": Core; "libqwindows.a": the plugin whose OUTPUT_NAME
        is qwindows), leaving out blocks whose CONDITION rules this platform
        out. For members of a unity build, which bear no source's name."""
        stem = re.sub(r"^lib(Qt6)?|\.a$", "", archive)
        names = (stem, stem + "Private")
        for listing in glob.glob(os.path.join(self.tree, "src", "**", "CMakeLists.txt"), recursive=True):
            text = read_text(listing)
            calls = list(re.finditer(r"qt_internal_(add_module|add_plugin|add_3rdparty_library|extend_target)"
                                     r"\(\s*(\w+)(.*?)\n\s*\)", text, re.DOTALL))
            target = next((call.group(2) for call in calls if call.group(1) != "extend_target" and (
                call.group(2) in names or re.search(r"\bOUTPUT_NAME\s+%s\b" % re.escape(stem), call.group(3)))), None)
            if not target:
                continue
            folder, sources = os.path.dirname(listing), []
            for call in calls:
                if call.group(2) != target:
                    continue
                body = expand_variables(call.group(3), text)
                condition = re.search(r"\bCONDITION\b(.*?)(?=\n\s*[A-Z_]{4,}\s*\n|\Z)", body, re.DOTALL)
                if condition and self.conditions.decide_cmake(condition.group(1)) is False:
                    continue
                for word in re.findall(r"[\w./${}-]+\.(?:cpp|c|cc|mm|h)\b", body):
                    path = os.path.normpath(os.path.join(folder, word))
                    if os.path.isfile(path):
                        sources.append(path)
            return sources
        return []

    def _sources_of(self, archive, members):
        """The source files the archive members were compiled from (by name:
        "qstring.cpp.obj" from qstring.cpp, "qrc_qpdf.cpp.obj" from the files
        of the resource "qpdf"), a name found twice resolved to the part of the
        tree the archive's other members come from."""
        by_name = self._source_files()
        candidates = {}
        for member in members:
            stem = re.sub(r"\.(obj|o)$", "", member)
            resource = re.fullmatch(r"qrc_(\w+)\.cpp", stem)
            if resource:
                candidates[member] = self._resource_files(resource.group(1))
            elif re.fullmatch(r"unity_\d+_\w+\.\w+", stem):
                candidates[member] = self._target_sources(archive)
            else:
                candidates[member] = by_name.get(stem, [])
        homes = {self._home(paths[0]) for paths in candidates.values() if len(paths) == 1}
        sources = set()
        for member, paths in candidates.items():
            near = [path for path in paths if self._home(path) in homes]
            sources.update(paths if member.startswith(("qrc_", "unity_")) else near or paths)
        return sources

    def _home(self, path):
        parts = os.path.relpath(path, self.tree).split(os.sep)
        return os.sep.join(parts[:3] if parts[1:2] == ["3rdparty"] else parts[:2])

    def _covered(self, path, compiled=True):
        """The entries whose scope holds the file. A folder-wide entry in a
        folder of Qt's own (not 3rdparty/) covers only what is compiled there,
        not every header of that folder other parts include."""
        found = []
        for entry in self.entries:
            if not any(path == item or path.startswith(item + os.sep) for item in entry["scope"]):
                continue
            folder_wide = entry["scope"] == [entry["folder"]]
            if compiled or not folder_wide or os.sep + "3rdparty" + os.sep in entry["folder"] + os.sep:
                found.append(entry)
        return found

    def _resolve(self, including, name):
        """The file an #include names: beside the including file, else the one
        of that name in the same part of the tree, else the only one anywhere."""
        near = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if os.path.isfile(near):
            return near
        candidates = self._source_files().get(os.path.basename(name), [])
        suffix = [c for c in candidates if c.endswith(os.sep + name.replace("/", os.sep))]
        if not suffix and re.match(r"^(Qt\w+/)?private/", name):
            suffix = candidates
        home = [c for c in suffix if self._home(c) == self._home(including)]
        if len(home) == 1:
            return home[0]
        return suffix[0] if len(suffix) == 1 else None

    def _included(self, sources):
        """The sources, and every file of others' work they #include in
        branches this platform may take, followed on through what those
        include in turn: {path: compiled itself}."""
        seen, queue = {path: True for path in sources}, list(sources)
        while queue:
            path = queue.pop()
            try:
                text = read_text(path)
            except OSError:
                continue
            for name in self.conditions.includes(text):
                found = self._resolve(path, name)
                if found and found not in seen and self._covered(found, compiled=False):
                    seen[found] = False
                    queue.append(found)
        return seen

    def attributions(self, archives):
        """The attribution entries that cover what the linked members were made of."""
        used = {}
        for archive, members in archives.items():
            members = members or {os.path.basename(archive)}   # an object file loaded whole
            for path, compiled in self._included(self._sources_of(os.path.basename(archive), members)).items():
                for entry in self._covered(path, compiled):
                    used.setdefault(entry["Id"], (entry, set()))[1].add(os.path.basename(archive))
        return sorted(used.values(), key=lambda item: item[0]["Name"].lower())

    def own_notice(self):
        text = read_text(os.path.join(self.tree, "debian", "copyright"))
        main = next((s for s in dep5_stanzas(text) if s.get("Files", "").split() == ["*"]), {})
        licences = []
        if self.used_under:
            for spdx in [self.used_under] + ADDS_TO.get(self.used_under, []):
                licences.append(read_text(os.path.join(self.tree, "LICENSES", spdx + ".txt")))
        for name in self.licence_files:
            licences.append(read_text(os.path.join(self.tree, name)))
        if not licences:
            sys.exit("no licence text for %s: name its licence (LICENCE-ID) or its licence files" % self.name)
        copyrights = main.get("Copyright", "").splitlines() or [
            line for name in self.licence_files for line in copyright_lines(read_text(os.path.join(self.tree, name)))]
        return main.get("License", ""), copyrights, licences


# --- writing ---------------------------------------------------------------------

def section(out, title, details, copyrights, texts):
    details = "".join(textwrap.fill(line, 78, initial_indent="  ", subsequent_indent="    ",
                                    break_on_hyphens=False) + "\n" for line in details)
    out.append("\n" + RULE + "\n" + title + "\n" + details + RULE + "\n")
    if copyrights:
        out.append("\n" + "\n".join(copyrights) + "\n")
    for text in texts:
        out.append("\n" + text)


def attribution_copyrights(entry):
    """An attribution's copyright lines: a string of lines, or (Qt 6.8) a list
    of them, or a file of them beside the attribution."""
    lines = entry.get("Copyright", "")
    lines = lines.splitlines() if isinstance(lines, str) else list(lines)
    if entry.get("CopyrightFile"):
        lines += read_text(os.path.normpath(os.path.join(entry["folder"], entry["CopyrightFile"]))).splitlines()
    return [line for line in lines if line.strip()]


def licence_text(entry, tree):
    files = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    files = [os.path.join(entry["folder"], name) for name in ([files] if isinstance(files, str) else files)]
    if not files:
        # Qt 6.8 names some licences only by their SPDX ids, whose texts stand
        # in the tree's LICENSES folder.
        ids = re.findall(r"[\w.+-]+", entry.get("LicenseId", ""))
        files = [path for path in (os.path.join(tree, "LICENSES", i + ".txt") for i in ids
                                   if i not in ("AND", "OR", "WITH")) if os.path.isfile(path)]
    return [read_text(os.path.normpath(path)) for path in files] or [
        "%s: there is no licence text beyond the lines above.\n" % entry.get("License", "No licence")]


def as_copyright(line):
    """A copyright line as Debian's copyright files give it ("2016-2022 The
    Qt Company Ltd.") written out; "public-domain" and the like left as they are."""
    line = line.strip()
    if not re.search(r"\d", line) or re.match(r"^(copyright|\(c\)|©)", line, re.IGNORECASE):
        return line
    return "Copyright " + line


def debian_package_of(path):
    found = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    if found.returncode != 0:
        found = subprocess.run(["dpkg-query", "-S", path], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    if found.returncode != 0:
        return None
    return found.stdout.split(":", 1)[0].split(",")[0].strip()


def package_field(package, field):
    return subprocess.run(["dpkg-query", "-W", "-f=${%s}" % field, package], stdout=subprocess.PIPE,
                          text=True, check=True).stdout.strip()


def homes_of(linked, sources, program_trees, embedded):
    """What is linked, sorted by where it comes from: {source name: {archive:
    members}}, and {Debian source package: {binary package: [files]}}; the
    program's own files left out. Stops on a file of neither, and on an
    embedded file of no Debian package."""
    by_source = {source.name: {} for source in sources}
    by_package, unknown = {}, []

    def add_to_package(package, path):
        files = by_package.setdefault(package_field(package, "source:Package"), {}).setdefault(package, [])
        files.append(path)

    for path, members in sorted(linked.items()):
        real = os.path.realpath(path)
        if any(real.startswith(tree + os.sep) for tree in program_trees):
            continue
        source = next((s for s in sources if real.startswith(s.prefix + os.sep)), None)
        package = None if source else debian_package_of(path)
        if source:
            by_source[source.name][path] = members
        elif package:
            add_to_package(package, path)
        else:
            unknown.append(path)
    if unknown:
        sys.exit("linked, but of no library whose notice is known: " + ", ".join(unknown))
    for path in embedded:
        package = debian_package_of(path)
        if not package:
            sys.exit("built in, but of no Debian package whose notice is known: " + path)
        add_to_package(package, path)
    return by_source, by_package


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--map", required=True)
    parser.add_argument("--program-tree", action="append", required=True)
    parser.add_argument("--source", action="append", default=[])
    parser.add_argument("--licence-files", action="append", default=[])
    parser.add_argument("--program-name", required=True)
    parser.add_argument("--program-source", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--licence-out", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--macros", help="the compiler's predefined macros for the program's platform (-dM -E)")
    parser.add_argument("--embedded", action="append", default=[],
                        help="a file of a Debian package built into the program as data")
    args = parser.parse_args()

    extra_files = dict(item.split("=", 1) for item in args.licence_files)
    sources = []
    conditions = Conditions(args.macros)
    for item in args.source:
        name, prefix, tree, dsc, *used_under = item.split("=")
        files = [f for f in extra_files.get(name, "").split(",") if f]
        sources.append(SourceTree(name, prefix, tree, dsc, used_under[0] if used_under else "", files, conditions))
    program_trees = [os.path.realpath(tree) for tree in args.program_tree]

    embedded = [os.path.realpath(path) for path in args.embedded]
    by_source, by_package = homes_of(linked_files(args.map), sources, program_trees, embedded)
    out = ["Third-party notices for %s\n" % args.program_name,
           "\nThe program is the work of its own maintainers, under the MIT licence (LICENSE.txt).\n"
           "Linked into it, and so handed out with it, is the work of others below: for each\n"
           "library its name and version, the files of it the program links, its copyright\n"
           "lines and its licence. Made by the program's build from the libraries' own\n"
           "attribution files.\n"]
    for source in sources:
        archives = by_source[source.name]
        if not archives:
            continue
        spdx, copyrights, texts = source.own_notice()
        licence = source.used_under or spdx or "as its licence files below state (%s)" % ", ".join(source.licence_files)
        details = ["Version %s (Debian source package %s %s)" % (source.version, source.package, source.debian_version),
                   "Linked: " + ", ".join(sorted(os.path.basename(a) for a in archives)),
                   "Licence: " + licence]
        obligation = OBLIGATIONS.get(source.used_under)
        statements = required_statements(texts)
        if obligation:
            texts = [textwrap.fill(obligation.format(name=source.name, source=args.program_source), 76,
                                   break_on_hyphens=False) + "\n"] + texts
        if statements:
            texts = ["\n".join(statements) + "\n"] + texts
        section(out, source.name, details, [as_copyright(line) for line in copyrights], texts)
        for entry, linked in source.attributions(archives):
            version = entry.get("Version", "")
            licence = entry.get("License", "")
            if entry.get("LicenseId"):
                licence += " (%s)" % entry["LicenseId"]
            details = (["Version " + version] if version and len(version) < 40 else []) + [
                "Part of %s %s, linked in: %s" % (source.name, source.version, ", ".join(sorted(linked))),
                "Licence: " + licence]
            section(out, entry["Name"], details, attribution_copyrights(entry), licence_text(entry, source.tree))
    for source_package, packages in sorted(by_package.items()):
        paths = {path for paths in packages.values() for path in paths}
        linked_here = sorted({os.path.basename(path) for path in paths if path not in embedded})
        built_in = sorted({os.path.basename(path) for path in paths if path in embedded})
        first = sorted(packages)[0]
        text = read_text(os.path.join("/usr/share/doc", first, "copyright"))
        upstream = next((s.get("Upstream-Name") for s in dep5_stanzas(text) if "Upstream-Name" in s), None)
        details = ["Version %s (Debian: %s)" % (package_field(first, "Version"), ", ".join(sorted(packages)))]
        if linked_here:
            details.append("Linked: " + ", ".join(linked_here))
        if built_in:
            details.append("Built in: " + ", ".join(built_in))
        details.append("Licence: as the Debian copyright file below states")
        section(out, upstream or source_package, details, [as_copyright(line) for line in copyright_lines(text)], [text])

    with open(args.out, "w", encoding="utf-8-sig", newline="\r\n") as handle:
        handle.write("".join(out))
    with open(args.licence_out, "w", encoding="utf-8", newline="\r\n") as handle:
        handle.write(read_text(args.licence))


if __name__ == "__main__":
    main()
