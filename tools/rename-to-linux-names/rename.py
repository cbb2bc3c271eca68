#!/usr/bin/env python3
"""One-time rename of Ulvo's types and files to names without a product prefix, and of the
other platform's service names to what they are on Linux.

Usage (at the top of a clean checkout, nothing uncommitted):

    python3 /work/wt/names-tool/rename.py --check    # analyse only: collisions, renames, strings
    python3 /work/wt/names-tool/rename.py            # analyse, then git mv and rewrite the tree
    python3 /work/wt/names-tool/rename.py --report FILE   # also where the string list goes
    python3 /work/wt/names-tool/rename.py --no-format     # skip clang-format of the changed lines

On main after merging the other branches: cherry-pick the commit that adds the test
PlatformServiceNames and the naming rule in CONTRIBUTING.md (its test passes only after the
rename), run this tool (about 7 minutes, most of it clang-format), build, run the suite, commit.

Then build (ULVO_JOBS=2 scripts/build), run the suite, look at the report of string literals
(default: $TMPDIR/ulvo-rename-report.txt) and commit the result as one scripted-rename commit.

What it does
  1. Every identifier that begins with `Quillane` or `Ulvo` followed by a capital letter loses the
     prefix (QuillaneGlyph -> Glyph, UlvoVCPDumpReport -> VCPDumpReport), except the C library's
     names (any such identifier that occurs in src/QuillaneDDC/ or tests/QuillaneDDC/) and the
     names in KEEP. A function named with `Quillane` inside it (paintQuillaneSymbol) loses that
     too. Where the stripped name already exists in the tree, CHOSEN names the result.
  2. The other platform's service names are replaced by SERVICE_NAMES (exact identifiers), in
     code and comments alike; COMMENT_PHRASES rewrites the prose that names those services in
     comments only.
  3. Each file named after a renamed identifier (its name begins with the identifier, followed by
     a capital letter, `_` or the extension) is moved with `git mv` to the new name; FILE_NAMES
     covers files named after no single identifier. The C library's folders, CMake modules and
     installed resources keep their names.
  4. Identifiers are rewritten in code and comments of C/C++ sources (src, tests, benchmarks,
     fuzz); never inside a string or character literal, except that a renamed file's name inside
     a literal (include paths, source paths a test reads) follows the file. CMakeLists.txt files,
     cmake/, scripts/ and the Markdown docs get the renamed file names and identifiers as whole
     words. Stored keys, JSON field names, the `quillane:` scheme, bus names, environment
     variables, library and executable names and CMake targets are all string literals or
     names outside the tables, so their bytes stay.
  5. The lines it changed are formatted with clang-format in the repository's style (string
     literals are never split); other lines are left as they are.
  6. Every string literal that still contains a renamed identifier is listed in the report, to
     be checked by hand (all of them are expected to be stored or spoken names).

It stops before touching anything when a stripped or chosen name collides with a name that
already exists (and is not renamed away or listed in SHARED_OK), when two names or files would
become one, or when a target file already exists: add an entry to CHOSEN (or SHARED_OK after
checking that the two may share the name) and run it again. A second run finds nothing to do.
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

PREFIXES = ("Quillane", "Ulvo")
PREFIXED = re.compile(r"^(?:Quillane|Ulvo)(?=[A-Z])")
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# A function named with the old product name inside it (paintQuillaneSymbol) loses it too; the
# product's own name inside a function or test name (startUlvoAndTint) says what it does and stays.
FUNCTION_INFIX = re.compile(r"(?<=[a-z])Quillane(?=[A-Z])")

# Folders whose files keep their names and whose prefixed identifiers are C names.
C_LIBRARY_DIRS = ("src/QuillaneDDC/", "tests/QuillaneDDC/")

# Prefixed identifiers that keep their names although they appear outside the C library.
KEEP = set()

# Stripped names that already exist in the tree: the name each one takes instead.
CHOSEN = {
    # The command line's answer records nest a ChangePlan, ChangePlanEntry and DiagnosticDisplay
    # of their own, which would hide the model's records inside them.
    "QuillaneChangePlan": "DisplayChangePlan",
    "QuillaneChangePlanEntry": "DisplayChangePlanEntry",
    "QuillaneDiagnosticDisplay": "DiagnosticDisplayRecord",
    # The process's mode (interface, command line, helper); Mode alone is Qt's and others'.
    "QuillaneMode": "ProcessMode",
    # A namespace of functions; Models/Navigation/MainWindowNavigation.h holds the records.
    "QuillaneMainWindowNavigation": "MainWindowNavigationRequests",
    # How the process chooses its mode (beside ProcessMode above); chooseMode picks a resolution.
    "QuillaneModeChoice": "ProcessModeChoice",
    "chooseQuillaneMode": "chooseProcessMode",
}

# Names of the other platform's services: what each thing is here.
SERVICE_NAMES = {
    # The colour-profile registry (the desktop's colour manager and our profile folder).
    "ColorSyncColorProfileManager": "ColorProfileRegistry",
    "ColorSyncColorProfileManagerTest": "ColorProfileRegistryTest",
    "ColorSyncValue": "ProfileRegistryValue",
    "ColorSyncDictionary": "ProfileRegistryDictionary",
    "ColorSyncConstant": "ProfileRegistryConstant",
    "ColorSyncNull": "ProfileRegistryNull",
    "ColorSyncUUID": "ProfileRegistryUUID",
    "ColorSyncFileURL": "ProfileRegistryFilePath",
    "ColorSyncKeys": "ProfileRegistryKeys",
    "ColorSyncProfileReading": "ProfileRegistryReading",
    "colorSyncConstantName": "profileRegistryConstantName",
    "collectColorSyncProfiles": "collectRegistryProfiles",
    "makeColorSyncProfile": "makeRegistryProfile",
    "isColorSyncDefaultProfileOfAnyDisplay": "isRegistryDefaultProfileOfAnyDisplay",
    "restoreColorSyncSettings": "restoreCalibratedColour",
    # A group's colours kept in step: not the other platform's service, but the same letters.
    "GroupColorSyncOutcome": "GroupColorMatchOutcome",
    "groupColorSyncResult": "groupColorMatchResult",
    "groupColorSyncJournalTitle": "groupColorMatchJournalTitle",
    # DRM connector and I2C bus identities (the 64-bit numbers the DDC layer names a bus by).
    "framebufferRegistryID": "connectorIdentity",
    "serviceRegistryID": "busIdentity",
    "expectedRegistryID": "expectedIdentity",
    "registryID": "hardwareIdentity",
    "registryID_": "hardwareIdentity_",
    "registry_id": "hardware_identity",
    "framebuffer_registry_id": "connector_identity",
    "service_registry_id": "bus_identity",
    "makeRegistryID": "makeHardwareIdentity",
    "decodeRegistryID": "decodeHardwareIdentity",
    "DecodedRegistryID": "DecodedHardwareIdentity",
    # Errors of the display service (the desktop's output configuration) and of the backlight.
    "CoreGraphics": "DisplayService",
    "coreGraphics": "displayService",
    "IOKit": "BacklightService",
    "ioKit": "backlightService",
    "IOReturnCode": "BacklightResultCode",
    # The helper executable's path.
    "executableURL": "executablePath",
    "executableURL_": "executablePath_",
    # Autostart entries (XDG autostart) rather than the other platform's login items.
    "LoginItemService": "AutostartService",
    "XdgAutostartLoginItemService": "XdgAutostartService",
    "SimulatedLoginItemService": "SimulatedAutostartService",
    "FakeLoginItemService": "FakeAutostartService",
    "LoginItemRecordStatus": "AutostartRecordStatus",
    "LoginItemStatusCase": "AutostartStatusCase",
    "LoginItemCallError": "AutostartCallError",
    "LoginItemCall": "AutostartCall",
    "LoginItemLaunchAtLoginController": "AutostartLaunchAtLoginController",
    "makeLoginItems": "makeAutostart",
    "loginItemIsRegistered": "autostartIsRegistered",
    "loginItemIsStillEnabled": "autostartIsStillEnabled",
    # The tray entry (a StatusNotifierItem or XEmbed tray icon), not a menu-bar extra.
    "QuillaneMenuBarExtra": "TrayEntry",
    "QuillaneMenuBarExtraTest": "TrayEntryTest",
    "menuBarExtra": "trayEntry",
    "menuBarExtra_": "trayEntry_",
    "UlvoMenuBarGlyph": "TrayGlyph",
    "UlvoMenuBarGlyphTest": "TrayGlyphTest",
    "ulvoMenuBarGlyphImage": "trayGlyphImage",
    "ulvoMenuBarTemplateIcon": "trayTemplateIcon",
    # The DDC transport that runs each operation in the helper process.
    "ProcessIsolatedQuillaneDDCTransport": "ProcessIsolatedDDCTransport",
    "ProcessIsolatedQuillaneDDCTransportTest": "ProcessIsolatedDDCTransportTest",
}

# Prose in comments that names the other platform's services (longest first when applied).
COMMENT_PHRASES = {
    "the ColorSync profile registry": "the colour-profile registry",
    "ColorSync profile": "registry profile",
    "ColorSync calibration": "calibrated colour",
    "ColorSync restore": "restore of the calibrated colour",
    "ColorSync experiment": "colour-profile experiment",
    "ColorSync write lock": "colour-profile registry's write lock",
    "restore ColorSync": "restore the calibrated colour",
    "CoreGraphics' error codes": "the display service's error codes",
    "IOKit's return codes": "the backlight service's return codes",
}

# Literal texts that name code, not anything stored or spoken: rewritten inside string literals.
STRING_REWRITES = {
    "every member of QuillanePreferences is declared": "every member of Preferences is declared",
}

# Files named after no single identifier above: stem -> new stem.
FILE_NAMES = {
    # Holds several diagnostic records of a display, not one DiagnosticDisplayRecord.
    "QuillaneDiagnosticDisplayRecords": "DiagnosticDisplayRecords",
    "ColorSyncSimulatedWorld_test": "ColorProfileRegistrySimulatedWorld_test",
}

# New names that may coexist with an identical existing name (checked by hand: members, locals or
# parameters in other scopes, never two types or two file-local names of one unity batch).
SHARED_OK = {
    # GoogleTest suite or case names, which are no declarations.
    "CLIHandOff", "DisplayStateObservation", "MonitorCapabilityReport", "WorkModeReach",
    "ProductNameMigration", "RecoveryJournalLine", "RecoveryJournalSummaryContent",
    # A template parameter of the English tables, which hides the type only inside that template.
    "TextSize",
    # Values of the recovery section's action enum; the store's are member functions.
    "resumeEffect", "suspendEffect",
    # A file-local function of the localization lookup and a parameter elsewhere; the transport's
    # is a member.
    "executablePath",
}

CPP_EXT = (".cpp", ".h", ".c", ".hpp", ".cc", ".h.in", ".cpp.in")
CPP_ROOTS = ("src/", "tests/", "benchmarks/", "fuzz/")
# Files whose names stay although they carry the prefix: CMake modules and installed resources.
KEEP_FILE_ROOTS = ("cmake/", "src/Resources/") + C_LIBRARY_DIRS


def git(*args, capture=True):
    return subprocess.run(["git", *args], check=True, capture_output=capture, text=True).stdout


def lex(text):
    """Splits C/C++ text into (kind, text) segments: code, comment, string, include."""
    out = []
    i, n = 0, len(text)
    start = 0
    kind_code = "code"

    def flush(upto):
        if upto > start:
            out.append((kind_code, text[start:upto]))

    line_start = True
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            flush(i)
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(("comment", text[i:j]))
            i = start = j
            continue
        if c == "/" and i + 1 < n and text[i + 1] == "*":
            flush(i)
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(("comment", text[i:j]))
            i = start = j
            continue
        if c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
                                                              or text[i - 2:i] in ("u8",) or text[i - 1] in "uUL"):
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i:])
            if m:
                flush(i)
                end = text.find(")" + m.group(1) + '"', i + m.end())
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append(("string", text[i:end]))
                i = start = end
                continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum()
                                          and re.match(r"[0-9]", text[i - 1]) )):
            flush(i)
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    break
                j += 1
            j = min(j + 1, n)
            seg = text[i:j]
            kind = "string"
            if c == '"':
                ls = text.rfind("\n", 0, i) + 1
                if re.match(r"\s*#\s*include\s*$", text[ls:i]):
                    kind = "include"
            out.append((kind, seg))
            i = start = j
            continue
        i += 1
    flush(n)
    return out


def tracked_files():
    return sorted(git("ls-files", "-z").split("\0")[:-1])


def is_cpp(path):
    return path.startswith(CPP_ROOTS) and path.endswith(CPP_EXT)


def is_text_target(path):
    base = os.path.basename(path)
    return (base == "CMakeLists.txt" or path.startswith("cmake/") or path.startswith("scripts/")
            or path in ("README.md", "CONTRIBUTING.md"))


def in_c_library(path):
    return path.startswith(C_LIBRARY_DIRS)


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def format_changed_lines(changed):
    """Formats only the lines the rename changed, in the house style (but never splits a string
    literal), so that shorter or longer names leave no ragged continuation lines."""
    import difflib
    import shutil
    tool = shutil.which("clang-format")
    if not tool:
        print("rename.py: clang-format not found; the rewritten lines are left unformatted", file=sys.stderr)
        return
    style = {}
    for line in read(".clang-format").splitlines():
        line = line.split("#", 1)[0].strip()
        if ":" in line:
            key, value = line.split(":", 1)
            style[key.strip()] = value.strip()
    style["BreakStringLiterals"] = "false"
    style_arg = "{" + ", ".join(f"{k}: {v}" for k, v in style.items()) + "}"
    for path in sorted(changed):
        old, new = changed[path]
        a, b = old.splitlines(), new.splitlines()
        ranges = []
        for tag, _i1, _i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
            if tag in ("replace", "insert") and j2 > j1:
                ranges.append(f"--lines={j1 + 1}:{j2}")
        if ranges:
            subprocess.run([tool, "-i", f"-style={style_arg}", *ranges, path], check=True)


def report_leftovers(code_tokens, live, protected):
    leftover = sorted(t for t in code_tokens if re.search(r"Quillane|Ulvo[A-Z]", t) and t not in live
                      and t not in protected and t not in KEEP)
    if leftover:
        print("rename.py: names that keep a product name inside them (functions and test names, not "
              "types; left as they are): " + ", ".join(leftover))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="analyse and report, change nothing")
    ap.add_argument("--no-format", action="store_true", help="leave the rewritten lines as they are")
    ap.add_argument("--report", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "ulvo-rename-report.txt"))
    args = ap.parse_args()

    if not os.path.isdir(".git") and not os.path.isfile(".git"):
        sys.exit("rename.py: run it at the top of a checkout of Ulvo (no .git here)")
    if git("status", "--porcelain", "--untracked-files=no").strip() and not args.check:
        sys.exit("rename.py: the checkout has uncommitted changes; commit or set them aside first")

    files = tracked_files()
    cpp_files = [f for f in files if is_cpp(f)]
    text_files = [f for f in files if is_text_target(f) and not is_cpp(f)]

    # ---- analysis: every code token and where it occurs ----
    lexed = {}
    code_tokens = defaultdict(list)  # token -> [(path, line)] (the first few; None for the rest)
    token_files = defaultdict(set)
    protected = set()
    for path in cpp_files:
        text = read(path)
        segs = lex(text)
        lexed[path] = (text, segs)
        line = 1
        for kind, seg in segs:
            if kind == "code":
                for m in IDENT.finditer(seg):
                    tok = m.group(0)
                    token_files[tok].add(path)
                    if tok not in code_tokens or len(code_tokens[tok]) < 4:
                        code_tokens[tok].append((path, line + seg.count("\n", 0, m.start())))
                    else:
                        code_tokens[tok].append(None)
                    if in_c_library(path) and PREFIXED.match(tok):
                        protected.add(tok)
            elif kind == "comment" and in_c_library(path):
                for m in IDENT.finditer(seg):
                    if PREFIXED.match(m.group(0)):
                        protected.add(m.group(0))
            line += seg.count("\n")

    # `using Language = QuillaneLanguage;` would become an alias of a type to itself: such lines
    # are dropped, and their names are no collision.
    self_alias = re.compile(r"^[ \t]*using[ \t]+(\w+)[ \t]*=[ \t]*(?:::)?(?:ulvo::)?(?:Quillane|Ulvo)(\1);[ \t]*\n",
                            re.MULTILINE)
    alias_names = set()
    for path in cpp_files:
        for m in self_alias.finditer(lexed[path][0]):
            alias_names.add(m.group(1))

    rename = {}
    for tok in code_tokens:
        if tok in protected or tok in KEEP:
            continue
        if tok in SERVICE_NAMES:
            rename[tok] = SERVICE_NAMES[tok]
        elif PREFIXED.match(tok):
            rename[tok] = CHOSEN.get(tok, PREFIXED.sub("", tok))
        elif tok[0].islower() and FUNCTION_INFIX.search(tok):
            rename[tok] = CHOSEN.get(tok, FUNCTION_INFIX.sub("", tok))
    for old, new in SERVICE_NAMES.items():
        rename.setdefault(old, new)

    def only_aliases(name):
        # Every place the name occurs is one of the aliases dropped above, or a use of it in a
        # file that has such an alias (where it names the same type after the rename).
        alias_files = {p for p in cpp_files if re.search(r"using\s+" + name + r"\s*=\s*(?:::)?(?:ulvo::)?(?:Quillane|Ulvo)"
                                                          + name + ";", lexed[p][0])}
        return all(p in alias_files for p in {w[0] for w in code_tokens[name] if w} | set()) and \
            len([w for w in code_tokens[name] if w is None]) == 0 or all_in(name, alias_files)

    def all_in(name, alias_files):
        return all(p in alias_files for p in token_files[name])

    problems = []
    by_new = defaultdict(list)
    for old, new in rename.items():
        by_new[new].append(old)
    for new, olds in sorted(by_new.items()):
        if len(olds) > 1 and any(o in code_tokens for o in olds) and sum(o in code_tokens for o in olds) > 1:
            problems.append(f"{' and '.join(sorted(olds))} would all become {new}: name them apart in CHOSEN")
    for old, new in sorted(rename.items()):
        if old not in code_tokens:
            continue
        if new in code_tokens and new not in rename and new not in SHARED_OK and not (
                new in alias_names and PREFIXED.sub("", old) == new and only_aliases(new)):
            where = ", ".join(f"{p}:{l}" for p, l in [w for w in code_tokens[new] if w][:3])
            problems.append(f"{old} -> {new}: {new} already exists ({where}); choose a name in CHOSEN "
                            f"or, if they may share it, add {new} to SHARED_OK")

    # Files.
    keys_by_len = sorted((k for k in rename if k in code_tokens or k in SERVICE_NAMES), key=len, reverse=True)
    moves = {}
    for path in files:
        if path.startswith(KEEP_FILE_ROOTS) or not (is_cpp(path)):
            continue
        d, base = os.path.split(path)
        stem, ext = base.split(".", 1) if "." in base else (base, "")
        new_stem = FILE_NAMES.get(stem)
        if new_stem is None:
            for k in keys_by_len:
                if stem.startswith(k) and (len(stem) == len(k) or stem[len(k)].isupper() or stem[len(k)] == "_"):
                    new_stem = rename[k] + stem[len(k):]
                    break
        if new_stem is None and PREFIXED.match(stem):
            new_stem = PREFIXED.sub("", stem)
        if new_stem and new_stem != stem:
            moves[path] = os.path.join(d, new_stem + ("." + ext if ext else ""))
    tracked = set(files)
    targets = defaultdict(list)
    for old, new in moves.items():
        targets[new].append(old)
        if new in tracked and new not in moves:
            problems.append(f"file {old} -> {new}: {new} already exists; name the type in CHOSEN")
    for new, olds in targets.items():
        if len(olds) > 1:
            problems.append(f"files {', '.join(olds)} would all become {new}")
    for path in files:
        if is_cpp(path) and not path.startswith(KEEP_FILE_ROOTS) and path not in moves and \
                re.search(r"(Quillane|Ulvo[A-Z]|ColorSync|RegistryID|CoreGraphics|IOKit|LoginItem|MenuBar)", os.path.basename(path)):
            problems.append(f"file {path} carries a prefix or a service name but no rule renames it: add it to FILE_NAMES")

    base_moves = {}
    for old, new in moves.items():
        ob, nb = os.path.basename(old), os.path.basename(new)
        if base_moves.get(ob, nb) != nb:
            problems.append(f"two files named {ob} would get different names")
        base_moves[ob] = nb

    if problems:
        print("rename.py: stopped, nothing was changed:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        sys.exit(2)

    live = {o: n for o, n in rename.items() if o != n}
    ident_sub = lambda m: live.get(m.group(0), m.group(0))
    base_re = re.compile(r"(?<![A-Za-z0-9_])(" + "|".join(re.escape(b) for b in sorted(base_moves, key=len, reverse=True))
                         + r")(?![A-Za-z0-9_])") if base_moves else None
    phrase_re = re.compile("|".join(re.escape(p) for p in sorted(COMMENT_PHRASES, key=len, reverse=True)))
    name_re = re.compile(r"(?<![A-Za-z0-9_])(" + "|".join(re.escape(k) for k in sorted(live, key=len, reverse=True))
                         + r")(?![A-Za-z0-9_])") if live else None

    def sub_files(s):
        return base_re.sub(lambda m: base_moves[m.group(0)], s) if base_re else s

    self_alias_after = re.compile(r"^[ \t]*using[ \t]+(" + "|".join(sorted(alias_names) or ["(?!)"])
                                  + r")[ \t]*=[ \t]*(?:::)?(?:ulvo::)?\1;[ \t]*\n", re.MULTILINE)
    # A test run in a copy of the process is chosen by a GoogleTest filter "Suite.Case": the suite
    # follows its fixture's new name.
    suites = set()
    for path in cpp_files:
        for m in re.finditer(r"\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,", lexed[path][0]):
            if m.group(1) in live:
                suites.add(m.group(1))
    filter_re = re.compile(r"(?<![A-Za-z0-9_])(" + "|".join(re.escape(x) for x in sorted(suites, key=len, reverse=True) or ["(?!)"])
                           + r")(?=\.[A-Za-z*])")
    string_re = re.compile("|".join(re.escape(x) for x in sorted(STRING_REWRITES, key=len, reverse=True)) or "(?!)")

    def sub_strings(seg):
        seg = string_re.sub(lambda m: STRING_REWRITES[m.group(0)], seg)
        return filter_re.sub(lambda m: live[m.group(0)], seg)

    report = []
    changed = {}
    for path in cpp_files:
        text, segs = lexed[path]
        out = []
        line = 1
        for kind, seg in segs:
            new = seg
            if kind == "code":
                new = IDENT.sub(ident_sub, seg)
            elif kind == "comment":
                new = IDENT.sub(ident_sub, phrase_re.sub(lambda m: COMMENT_PHRASES[m.group(0)], seg))
            elif kind in ("string", "include"):
                new = sub_files(seg)
                if kind == "string":
                    new = sub_strings(new)
                    if new != seg:
                        report.append(f"{path}:{line}: rewritten: {seg} -> {new}")
                    hits = sorted({m.group(0) for m in name_re.finditer(new)}) if name_re else []
                    if hits:
                        report.append(f"{path}:{line}: kept: {new}   [{', '.join(hits)}]")
            out.append(new)
            line += seg.count("\n")
        result = self_alias_after.sub("", "".join(out))
        if result != text:
            changed[path] = result
    for path in text_files:
        text = read(path)
        result = sub_files(text)
        if name_re:
            result = name_re.sub(lambda m: live[m.group(0)], result)
        if result != text:
            changed[path] = result

    with open(args.report, "w", encoding="utf-8") as f:
        f.write("# String literals that contain a renamed name (kept) or were rewritten\n")
        f.write("\n".join(report) + ("\n" if report else ""))
        f.write("\n# Names\n" + "".join(f"{o} -> {n}\n" for o, n in sorted(live.items()) if o in code_tokens))
        f.write("\n# Files\n" + "".join(f"{o} -> {n}\n" for o, n in sorted(moves.items())))
    print(f"rename.py: {sum(o in code_tokens for o in live)} names, {len(moves)} files to move, {len(changed)} files to rewrite; "
          f"{len(report)} string literals listed in {args.report}")
    if args.check:
        for old, new in sorted(moves.items()):
            print(f"  move {old} -> {new}")
        report_leftovers(code_tokens, live, protected)
        return

    for path, result in changed.items():
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(result)
    for old, new in sorted(moves.items()):
        git("mv", old, new)
    if not args.no_format:
        format_changed_lines({moves.get(p, p): (lexed[p][0], r) for p, r in changed.items() if p in lexed})
    report_leftovers(code_tokens, live, protected)
    print("rename.py: done; build, test, then commit")


if __name__ == "__main__":
    main()
