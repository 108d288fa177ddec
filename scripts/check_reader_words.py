#!/usr/bin/env python3
"""Checks that the engine's question reader reads no English description of an
input or a result.

    python3 scripts/check_reader_words.py              exit 1 on any finding
    python3 scripts/check_reader_words.py --self-test  runs the check on planted text

What a reader needs to know about an input (its role, cue words, sign, the
equations it appears in) is declared by the model in its reading table
(resources/*.reading.json, generated from scripts/documents). The reader's
sources must not carry their own copies of the model's descriptions: a
string literal of two or more words that occurs, as whole words, in the
meaning of an input or a result of a built-in pack is a finding. So is a
literal of one word compared in a statement with a meaning or description
(`lower_text(in.meaning).find("percent")`, `contains(out.meaning, "time")`),
and so are the names of the readers of English descriptions that the reading
table replaced.
"""

import argparse
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The sources of the engine's question reader.
READER_SOURCES = ["vn-engine/src/ask/*.cpp", "vn-engine/src/ask/*.h",
                  "vn-engine/src/search/ask_declared.cpp", "vn-engine/src/search/ask_declared.h",
                  "vn-engine/src/search/ask_numbers.cpp", "vn-engine/src/search/ask_numbers.h"]

# Readers of English input descriptions that must stay gone.
GONE = ["system_inputs", "find_linear_equation", "equation_fits", "find_equation_shape",
        "shape_inputs", "find_written_shapes", "shape_names_procedure", "conditions_suit",
        "kHowQuestions"]

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
COMMENT = re.compile(r"//[^\n]*")
# A name that holds a description: `in.meaning`, `out->description`, `meaning`.
DESCRIPTION = re.compile(r"\b\w*(?:meaning|description)\w*\b")
# What compares a text with a word.
COMPARES = re.compile(r"\b(?:find|rfind|contains|starts_with|ends_with|count|has_word|search|"
                      r"compare|equal)\s*\(|==|!=")
# One word of three letters or more, alone in a literal.
ONE_WORD = re.compile(r"\s*[A-Za-z']{3,}\s*")


def words_of(text):
    return re.findall(r"[a-z0-9']+", text.lower())


def meanings():
    """The lower-case word lists of every input and result meaning of the
    built-in packs."""
    out = []
    for path in sorted(glob.glob(os.path.join(ROOT, "resources", "*.pack.json"))):
        with open(path, encoding="utf-8") as f:
            pack = json.load(f)
        for proc in pack.get("procedures", []) + pack.get("relations", []):
            for spec in proc.get("inputs", []) + proc.get("outputs", []):
                w = words_of(spec.get("meaning", ""))
                if w:
                    out.append(w)
    return out


def statements(code):
    """(offset, text) of each statement of the code, cut at ";", "{" and "}"
    outside string literals."""
    masked = LITERAL.sub(lambda m: '"' + "x" * (len(m.group(0)) - 2) + '"', code)
    start = 0
    for m in re.finditer(r"[;{}]", masked):
        yield start, code[start:m.start()], masked[start:m.start()]
        start = m.end()
    yield start, code[start:], masked[start:]


def contains(words, phrase):
    n = len(phrase)
    return any(words[k:k + n] == phrase for k in range(len(words) - n + 1))


def findings(sources, descriptions):
    """(file, line, text) for each literal that is an input description and
    each name of a gone reader."""
    found = []
    for path, text in sources:
        code = COMMENT.sub("", text)
        for m in LITERAL.finditer(code):
            phrase = words_of(m.group(1))
            # Notation ("n+1", "y'") is no description: two words, one a word
            # of three letters or more.
            if len(phrase) < 2 or not any(re.fullmatch(r"[a-z']{3,}", w) for w in phrase):
                continue
            if any(contains(d, phrase) for d in descriptions):
                line = code.count("\n", 0, m.start()) + 1
                found.append((path, line, '"' + m.group(1) + '" is a description'))
        for at, text, masked in statements(code):
            if not DESCRIPTION.search(masked) or not COMPARES.search(masked):
                continue
            for m in LITERAL.finditer(text):
                if ONE_WORD.fullmatch(m.group(1)):
                    line = code.count("\n", 0, at + m.start()) + 1
                    found.append((path, line, '"' + m.group(1) + '" is compared with a description'))
        for name in GONE:
            for m in re.finditer(r"\b" + name + r"\b", code):
                line = code.count("\n", 0, m.start()) + 1
                found.append((path, line, name + " reads English input descriptions"))
    return found


def self_test():
    descriptions = [words_of("coefficient of y''"), words_of("initial value y(0)")]
    planted = [
        ("a.cpp", 'if (meaning.find("coefficient of") != npos) {}\n'),
        ("b.cpp", 'auto x = system_inputs(p);\n'),
        ("c.cpp", '// "initial value" in a comment\nstd::string s = "value";\n'
                  'std::string t = "the question does not name a result";\n'
                  'std::string u = in.symbol + " (" + in.meaning + ") is a value";\n'),
        ("d.cpp", 'bool p = lower_text(in.meaning).find("percent") == npos;\n'),
        ("e.cpp", 'if (contains(out.meaning,\n             "time")) {}\n'),
        ("f.cpp", 'if (out.description == "rate") {}\n'),
        ("g.cpp", 'std::string w = "half life";\n'),
    ]
    descriptions.append(words_of("half life of the source"))
    got = findings(planted, descriptions)
    want_files = ["a.cpp", "b.cpp", "d.cpp", "e.cpp", "f.cpp", "g.cpp"]
    if sorted(f for f, _, _ in got) != want_files:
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
    sources = []
    for pattern in READER_SOURCES:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, encoding="utf-8") as f:
                sources.append((os.path.relpath(path, ROOT), f.read()))
    if not sources:
        print("no reader sources found")
        return 1
    found = findings(sources, meanings())
    for path, line, why in found:
        print(f"{path}:{line}: {why}")
    if found:
        return 1
    print(f"{len(sources)} reader files read no English description of an input or a result")
    return 0


if __name__ == "__main__":
    sys.exit(main())
