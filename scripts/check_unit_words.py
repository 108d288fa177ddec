#!/usr/bin/env python3
"""Checks that unit words are spelled in one place: the unit table.

    python3 scripts/check_unit_words.py              exit 1 on any finding
    python3 scripts/check_unit_words.py --self-test  runs the check on planted text

Every unit the readers know (the engine's unit reader, the command reader and
the question reader) is one row of vn-engine/src/capability/unit_table.inc,
with its words. A reader that kept a list of unit words of its own would
drift from the table, so a list of them anywhere else is a finding: a
bracketed group ({...} or [...]) of the program's sources, the model's
documents (scripts/documents) or the built-in resources that holds three or
more texts that are words of the table, of two characters or more, and are
no symbol of it, making at least half of the texts of the group that are no
symbol ({"ohms", "ohm"}, {"s": 1, "sec": 1, "second": 1}). A single letter
("a", "c", "k") is as often an input's symbol. Symbols ("min", "kohm", "%") name a unit
the way a key names a record, and a long list with a few unit words in it
("wait", "seconds", ... of a vocabulary) is no unit list. The quantities of
the reading tables carry no "units" either: gen_documents.py --check refuses
them. Tests are not read: their cases spell the words they check.
"""

import argparse
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TABLE = "vn-engine/src/capability/unit_table.inc"
SOURCES = ["vn-engine/src/**/*.cpp", "vn-engine/src/**/*.h", "vn-engine/src/**/*.inc",
           "differential-equations/src/**/*.cpp", "differential-equations/src/**/*.h",
           "differential-equations/src/**/*.inc", "desktop/src/**/*.cpp", "desktop/src/**/*.h",
           "scripts/documents/*.py", "resources/*.json"]

ROW = re.compile(r'^\s*VN_UNIT\(\s*"([^"]*)"(.*)"([^"]*)"\s*\)\s*$', re.M)
# C++ comments and raw strings (test data and templates, never a word list),
# which are dropped, and quoted texts, which are kept.
CXX_SKIP = re.compile(r'R"([^(\s]*)\(.*?\)\1"|//[^\n]*|/\*.*?\*/|("(?:[^"\\\n]|\\.)*"'
                      r"|'(?:[^'\\\n]|\\.)*')", re.S)
# Python docstrings and comments, dropped, and quoted texts, kept.
PY_SKIP = re.compile(r'""".*?"""|#[^\n]*|("(?:[^"\\\n]|\\.)*"' + r"|'(?:[^'\\\n]|\\.)*')",
                     re.S)


def without_comments(text, skip):
    """The text with the matches of `skip` but its quoted texts (its last
    group) blanked out, lines kept."""
    def keep(m):
        if m.lastindex == skip.groups:
            return m.group(0)
        return "\n" * m.group(0).count("\n")
    return skip.sub(keep, text)


def unescape(text):
    return re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def read_table(text):
    """(words, symbols): the lower-case words of the table's rows, marks
    dropped, and the symbols and engine spellings as written."""
    words, symbols = set(), set()
    for m in ROW.finditer(text):
        symbols.add(unescape(m.group(1)))
        engine = re.findall(r'"([^"]*)"', m.group(2))
        if len(engine) >= 3:  # quantity, engine, base
            symbols.update(unescape(engine[1]).split())
        for item in unescape(m.group(3)).split():
            words.add(item.lstrip("?!~").lower())
    return words, symbols


def groups(code):
    """(start, end, line, texts) of every bracketed group of the code, each
    with the texts of the string literals inside it, nested ones included."""
    out = []
    stack = []
    tokens = re.compile(r'"(?:[^"\\\n]|\\.)*"' + r"|'(?:[^'\\\n]|\\.)*'|[{}\[\]]")
    for m in tokens.finditer(code):
        tok = m.group(0)
        if tok in "{[":
            stack.append((m.start(), code.count("\n", 0, m.start()) + 1, []))
        elif tok in "}]":
            if stack:
                start, line, texts = stack.pop()
                out.append((start, m.end(), line, texts))
                if stack:
                    stack[-1][2].extend(texts)
        elif stack:
            stack[-1][2].append(unescape(tok[1:-1]))
    return out


def findings(sources, words, symbols):
    """(file, line, why) for each group of a source that is a unit word list;
    of nested lists, the innermost."""
    found = []
    for path, text in sources:
        code = without_comments(text, PY_SKIP if path.endswith(".py") else CXX_SKIP)
        listed = []
        for start, end, line, texts in groups(code):
            named = [t for t in texts if t not in symbols]
            unit_words = [t for t in named if len(t) > 1 and t.lower() in words]
            if len(unit_words) >= 3 and 2 * len(unit_words) >= len(named):
                listed.append((start, end, line, unit_words))
        for start, end, line, unit_words in listed:
            if any(start < s2 and e2 <= end for s2, e2, _, _ in listed if (s2, e2) != (start, end)):
                continue
            shown = ", ".join(sorted(set(unit_words))[:5])
            found.append((path, line, f"a list of unit words ({shown}, ...): "
                                      f"they belong in {TABLE}"))
    return sorted(found)


def self_test():
    table = ('VN_UNIT("s", "time", DIM(0, 0, 1, 0, 0, 0, 0, 0), 1, 0, "s", true, "s", '
             '"s sec secs second !seconds")\n'
             'VN_UNIT("min", "time", DIM(0, 0, 1, 0, 0, 0, 0, 0), 60, 0, "min", false, "", '
             '"min mins minute !minutes")\n'
             'VN_UNIT("ohm", "resistance", DIM(1, 2, -3, -2, 0, 0, 0, 0), 1, 0, "ohm \u03a9", '
             'true, "ohm", "ohm ohms \u03c9")\n')
    words, symbols = read_table(table)
    planted = [
        ("a.cpp", 'constexpr Row kRows[] = {{"ohms", "ohm"}, {"mins", "min"}, {"secs", "s"}};\n'),
        ("b.py", 'UNITS = {"s": 1, "sec": 1, "second": 60, "minute": 60}\n'),
        ("c.json", '{"time": {"units": {"Minute": 60, "Mins": 60, "Sec": 1}}}\n'),
        ("d.cpp", 'constexpr SV kTimes[] = {"s", "min", "ohm"};\n'
                  '// {"sec", "secs", "second"} in a comment\n'
                  'constexpr SV kWords[] = {"wait", "pause", "seconds", "minutes", "stop",\n'
                  '                         "go", "run", "secs", "help"};\n'
                  'auto r = R"({"sec", "secs", "minute"})";\n'),
    ]
    got = findings(planted, words, symbols)
    want = [("a.cpp", 1), ("b.py", 1), ("c.json", 1)]
    if sorted((f, line) for f, line, _ in got) != want:
        print("self-test failed:", got)
        return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    with open(os.path.join(ROOT, TABLE), encoding="utf-8") as f:
        words, symbols = read_table(f.read())
    if len(words) < 100:
        print(f"{TABLE}: read only {len(words)} words")
        return 1
    sources = []
    for pattern in SOURCES:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True)):
            rel = os.path.relpath(path, ROOT)
            if rel == TABLE:
                continue
            with open(path, encoding="utf-8") as f:
                sources.append((rel, f.read()))
    found = findings(sources, words, symbols)
    for path, line, why in found:
        print(f"{path}:{line}: {why}")
    if found:
        return 1
    print(f"{len(sources)} files hold no list of unit words outside {TABLE}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
