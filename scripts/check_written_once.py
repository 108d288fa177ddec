#!/usr/bin/env python3
"""Checks that a capability's key and the model's counts are written once.

    python3 scripts/check_written_once.py              exit 1 on any finding
    python3 scripts/check_written_once.py --self-test  runs the check on planted text

A capability's key and the order of its inputs are one row of the capability
list, differential-equations/src/procedures/procedures_capabilities.inc. The
C++ code names a key as procedures::keys::<key> and the documents' generator
as K.<key> (scripts/documents/capdef.py reads the list), so a misspelt or
missing key fails the build or the generator. A finding is:
- a key with two rows in the list;
- a key written as a quoted text in the program's and the model's sources or in
  the documents' generator (scripts/gen_documents.py, scripts/documents/): such
  a copy drifts from the list unseen. Comments may name keys; tests, the
  reference tables' generators and the generated documents are not read;
- a count of the model pinned as a number in the generator's code (the
  capabilities, topics, areas, documented questions or explanations, as the
  list and the generated documents hold them): the generator computes its
  counts from its sources.
"""

import glob
import io
import json
import os
import re
import sys
import tokenize

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LIST = "differential-equations/src/procedures/procedures_capabilities.inc"
KEY_SOURCES = ["differential-equations/src/**/*.cpp", "differential-equations/src/**/*.h",
               "differential-equations/src/**/*.inc", "desktop/src/**/*.cpp", "desktop/src/**/*.h",
               "scripts/gen_documents.py", "scripts/documents/*.py"]
COUNT_SOURCES = ["scripts/gen_documents.py", "scripts/documents/capdef.py"]
PACK = "resources/differential_equations.pack.json"
MODEL = "resources/differential_equations.model.json"

ROW = re.compile(r'^\s*VN_CAPABILITY\(\s*(\w+)\s*,', re.M)
# C++ comments, dropped, and quoted texts (raw ones too), kept.
CXX = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"'
                 r"|'(?:[^'\\\n]|\\.)*'", re.S)


def list_keys(text):
    """The keys of the list's rows in order, with (line, key) of each row."""
    return [(text.count("\n", 0, m.start()) + 1, m.group(1)) for m in ROW.finditer(text)]


def cxx_texts(text):
    """(line, text) of every quoted text of C++ code outside comments."""
    out = []
    for m in CXX.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        if m.group(2) is not None:
            out.append((line, m.group(2)))
        elif m.group(3) is not None:
            out.append((line, m.group(3)))
    return out


def py_tokens(text):
    """(line, kind, value) of the Python code's strings and numbers; docstrings and
    comments hold no code. A text that does not tokenize gives nothing."""
    out = []
    try:
        for tok in tokenize.generate_tokens(io.StringIO(text).readline):
            if tok.type == tokenize.STRING:
                m = re.fullmatch(r"[rRbBuU]?(\"\"\"|'''|\"|')(.*)\1", tok.string, re.S)
                if m is not None:
                    out.append((tok.start[0], "text", m.group(2)))
            elif tok.type == tokenize.NUMBER:
                out.append((tok.start[0], "number", tok.string))
    except (tokenize.TokenError, SyntaxError):
        pass
    return out


def findings(list_text, key_sources, count_sources, counts):
    """(file, line, why) of every key or count written again."""
    found = []
    rows = list_keys(list_text)
    keys = {k for _, k in rows}
    seen = set()
    for line, key in rows:
        if key in seen:
            found.append((LIST, line, f"{key} has a second row"))
        seen.add(key)
    for path, text in key_sources:
        texts = (cxx_texts(text) if not path.endswith(".py")
                 else [(line, v) for line, kind, v in py_tokens(text) if kind == "text"])
        for line, value in texts:
            if value in keys:
                how = "K." if path.endswith(".py") else "procedures::keys::"
                found.append((path, line, f'the key "{value}" written again: name it as '
                                          f"{how}{value} (its one place is {LIST})"))
    pinned = {str(n): what for what, n in counts.items()}
    for path, text in count_sources:
        for line, kind, value in py_tokens(text):
            if kind == "number" and value in pinned:
                found.append((path, line, f"{value}, the number of {pinned[value]}, pinned: "
                                          "count it from the sources"))
    return sorted(found)


def model_counts():
    """The model's counts as the list and the generated documents hold them."""
    capabilities = len(list_keys(text_of(LIST)))
    pack = json.loads(text_of(PACK))
    model = json.loads(text_of(MODEL))
    topics = {p["topic"] for p in pack["procedures"]}
    return {
        "capabilities": capabilities,
        "topics": len(topics),
        "areas": len({t.split(" / ")[0] for t in topics}),
        "documented questions": len(pack["forms"]),
        "explanations": len(model["explain"]),
    }


def self_test():
    inc = ('VN_CAPABILITY(alpha_rate, "a b", run_by_recompute)\n'
           'VN_CAPABILITY(beta_value, "x", run_by_recompute)\n'
           'VN_CAPABILITY(alpha_rate, "a", run_by_recompute)\n')
    key_sources = [
        ("a.cpp", '// "alpha_rate" in a comment\n'
                  'const auto k = procedures::keys::alpha_rate;\n'
                  'if (key == "beta_value") return;\n'
                  'auto r = R"({"key": "alpha_rate"})";\n'
                  'auto s = "alpha_rates";\n'),
        ("b.py", '"""Docstrings name "beta_value" freely."""\n'
                 'X = {K.alpha_rate: 1}  # "beta_value"\n'
                 'Y = ["beta_value"]\n'
                 "Z = 'alpha_rate'\n"),
    ]
    count_sources = [("c.py", '"""Two capabilities, 2 of them."""\n'
                              'if len(keys) != 2:  # 2\n'
                              '    w = 3 + 20\n')]
    got = findings(inc, key_sources, count_sources, {"capabilities": 2, "topics": 4})
    want = [(LIST, 3), ("a.cpp", 3), ("b.py", 3), ("b.py", 4), ("c.py", 2)]
    if sorted((f, line) for f, line, _ in got) != sorted(want):
        print("self-test failed:", got)
        return 1
    print("self-test passed")
    return 0


def text_of(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
        return f.read()


def read_sources(patterns):
    """(path, text) of the files the patterns name, the list itself left out."""
    paths = {os.path.relpath(p, ROOT) for pattern in patterns
             for p in glob.glob(os.path.join(ROOT, pattern), recursive=True)}
    return [(rel, text_of(rel)) for rel in sorted(paths - {LIST})]


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    if argv:
        print(__doc__.split("\n\n")[1])
        return 2
    list_text = text_of(LIST)
    counts = model_counts()
    if counts["capabilities"] == 0:
        print(f"{LIST}: no rows read")
        return 1
    key_sources = read_sources(KEY_SOURCES)
    found = findings(list_text, key_sources, read_sources(COUNT_SOURCES), counts)
    for path, line, why in found:
        print(f"{path}:{line}: {why}")
    if found:
        return 1
    print(f"{counts['capabilities']} keys written once, in {LIST}; {len(key_sources)} files "
          "repeat none, and the generator pins no count")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
