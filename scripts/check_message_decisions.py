#!/usr/bin/env python3
"""Checks that no C++ source decides anything by reading the text of a message.

    python3 scripts/check_message_decisions.py              exit 1 on any finding
    python3 scripts/check_message_decisions.py --self-test  runs the check on planted text

A message, note, caption, doubt or error is made for a person to read; the
code that needs to tell one kind from another gets a typed code (an enum or
a flag) where the message is made, so rewording a sentence changes no
decision. A finding is a comparison of a message-like value with a
sentence:

- `starts_with`, `ends_with`, `find`, `rfind`, `contains` or `compare`
  called on a value whose name reads as a message (note, message, msg,
  caption, doubt, error, err, reason, detail, what, sentence, warning, also
  as a part of a longer name such as `error_text` or a call such as
  `e.message()`; a plain `text` only as the call `d.text()`, since a value
  named text is as often the user's input), with a string literal that reads as English (two words
  with a blank between, or a message prefix such as "ffprobe: " or "the ")
  or with a named constant (`kSomething`), which holds such a sentence;
- `==` or `!=` between such a value and such a literal.

Literals of one word, symbols and punctuation ("(", "__next", ".log",
"{}") are tokens, keys, units and formats: data, never a finding. A line
that truly has to read a message (the text of an outside library's error,
say) carries the marker comment `// message-decision: <why>` at its end or
on the comment line just above it; each marker is listed when the check
passes.
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SOURCE_DIRS = ["vn-engine/src", "desktop/src", "differential-equations/src", "resources"]
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".inc")

MARKER = "message-decision:"

MESSAGE_WORDS = {
    "note", "notes", "message", "messages", "msg", "caption", "captions", "doubt", "doubts",
    "error", "errors", "err", "reason", "detail", "details", "what", "sentence", "warning",
}
# "text" names the user's input or a document (request_text, tok.text) as
# often as a message: it counts only as a call, d.text(), the sentence a
# record makes of itself; error_text counts by its "error".
TEXT_WORD = "text"

STRING = r'"(?:[^"\\\n]|\\.)*"'
CONSTANT = r"(?:\w+::)*k[A-Z]\w*"
# A value: a name, a member chain, or one call without arguments at its end
# (e.message(), r.error()), or a name wrapped in a view (std::string_view(what)).
VALUE = (r"(?:[A-Za-z_]\w*(?:\s*(?:\.|->)\s*[A-Za-z_]\w*)*(?:\(\))?"
         r"|(?:std::)?string(?:_view)?\(\s*[A-Za-z_]\w*\s*\))")
METHOD = re.compile(r"(" + VALUE + r")\s*(?:\.|->)\s*"
                    r"(starts_with|ends_with|find|rfind|contains|compare)"
                    r"\s*\(\s*(?:0\s*,\s*\w+\s*,\s*)?(" + STRING + "|" + CONSTANT + r")")
EQUAL_RIGHT = re.compile(r"(" + VALUE + r")\s*(==|!=)\s*(" + STRING + r")")
EQUAL_LEFT = re.compile(r"(" + STRING + r")\s*(==|!=)\s*(" + VALUE + r")")

PREFIX = re.compile(r"^[a-z][\w.+-]*:\s*$")  # "ffprobe: ", "error:"
OPENERS = {"the", "a", "an", "could not", "cannot", "can not", "no", "not", "unknown"}


def name_words(value):
    """The words of the names in a value: `r.error_text` gives r, error, text."""
    inner = re.match(r"(?:std::)?string(?:_view)?\(\s*([A-Za-z_]\w*)\s*\)$", value)
    names = [inner.group(1)] if inner else re.findall(r"[A-Za-z_]\w*", value)
    words = []
    for name in names:
        name = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", name).lower()
        words.append([w for w in name.split("_") if w])
    return words


def is_message_name(value):
    words = name_words(value)
    if any(w in MESSAGE_WORDS for name in words for w in name):
        return True
    last = words[-1] if words else []
    return last == [TEXT_WORD] and value.rstrip().endswith("()")


def unquote(literal):
    body = literal[1:-1]
    return re.sub(r"\\(.)", r"\1", body)


def reads_as_english(literal):
    text = unquote(literal)
    if re.search(r"[A-Za-z]{2,}\s+[A-Za-z]{2,}", text):
        return True
    low = text.strip().lower()
    if low and low in OPENERS and text != text.strip():
        return True  # "the ", "no ": the start of a sentence
    return bool(PREFIX.match(text.lower())) and any(c.isalpha() for c in text)


def strip_comments(line, in_block):
    """The line without comments (string literals kept), and whether a block
    comment is still open at its end."""
    out = []
    i = 0
    while i < len(line):
        if in_block:
            end = line.find("*/", i)
            if end < 0:
                return "".join(out), True
            i = end + 2
            in_block = False
            continue
        c = line[i]
        if c == '"':
            m = re.match(STRING, line[i:])
            if m:
                out.append(m.group(0))
                i += len(m.group(0))
                continue
        if c == "'":
            m = re.match(r"'(?:[^'\\\n]|\\.)*'", line[i:])
            if m:
                out.append(m.group(0))
                i += len(m.group(0))
                continue
        if line.startswith("//", i):
            break
        if line.startswith("/*", i):
            in_block = True
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out), in_block


def findings(sources):
    """(file, line, why) for each decision on a message's text, and the
    (file, line, text) of each marked exception."""
    found = []
    marked = []
    for path, text in sources:
        in_block = False
        lines = text.splitlines()
        for number, raw in enumerate(lines, start=1):
            code, in_block = strip_comments(raw, in_block)
            if '"' not in code and "k" not in code:
                continue
            hits = []
            for m in METHOD.finditer(code):
                arg = m.group(3)
                if not is_message_name(m.group(1)):
                    continue
                if arg.startswith('"') and not reads_as_english(arg):
                    continue
                hits.append(f"{m.group(1).strip()}.{m.group(2)}({arg}) reads a message's text")
            for m in EQUAL_RIGHT.finditer(code):
                if is_message_name(m.group(1)) and reads_as_english(m.group(3)):
                    hits.append(f"{m.group(1).strip()} {m.group(2)} {m.group(3)} "
                                "reads a message's text")
            for m in EQUAL_LEFT.finditer(code):
                if is_message_name(m.group(3)) and reads_as_english(m.group(1)):
                    hits.append(f"{m.group(1)} {m.group(2)} {m.group(3).strip()} "
                                "reads a message's text")
            if not hits:
                continue
            above = lines[number - 2].strip() if number > 1 else ""
            note = raw if MARKER in raw else above if above.startswith("//") else ""
            if MARKER in note:
                marked.append((path, number, note.split(MARKER, 1)[1].strip()))
                continue
            for why in hits:
                found.append((path, number, why))
    return found, marked


def self_test():
    bad = [
        ("a.cpp", 'if (note.starts_with("the wording")) r.doubts.push_back(note);\n'),
        ("b.cpp", "return figure.caption.find(figures::kSimplifiedNote) != std::string::npos;\n"),
        ("c.cpp", 'if (e.message().find("only small rational exponents") != npos) {}\n'),
        ("d.cpp", 'bool probe = r.error().starts_with("ffprobe: ");\n'),
        ("e.cpp", 'if (reason == "the file is gone") return;\n'),
        ("f.cpp", 'if ("no such file" != error_text) return;\n'),
        ("g.cpp", 'auto at = std::string_view(what).find("could not");\n'),
        ("h.cpp", 'if (msg.rfind("the ", 0) == 0) {}\n'),
        ("i.cpp", 'if (d.detail.contains("not read")) {}\n'),
        ("l.cpp", 'if (d.text() == "a list of values" || note_text.ends_with("is not read")) {}\n'),
    ]
    good = [
        ("j.cpp", 'if (tok.text.starts_with("(") && n.ends_with("__next")) {}\n'
                  'if (text.find("{}") != npos || text.find("*x") != npos) {}\n'
                  'if (name.ends_with(".onnx") || m.key.starts_with("_")) {}\n'
                  'if (layout == "wide, figures and explanation as tabs") {}\n'
                  'if (line.find("Error") != npos) {}\n'
                  'if (e.message() == "PolynomialError") {}\n'
                  'if (t == "what this means" || text == "go back") {}\n'
                  'if (request_text.find("the key") != npos || tok.text == "no such") {}\n'
                  'std::string m = "the wording is not read";\n'
                  '// if (note.starts_with("the wording")) in a comment\n'
                  '/* caption.find("drawn with fewer") */\n'
                  'if (v.find("not asymptotically") != npos) {}\n'),
        ("k.cpp", 'if (err.message().rfind(kUnknown) != npos) {}'
                  '  // message-decision: a library text\n'
                  '// message-decision: another library text\n'
                  'if (e.message().find("cannot read it") != npos) {}\n'),
    ]
    got, marked = findings(bad + good)
    files = sorted({f for f, _, _ in got})
    want = sorted(f for f, _ in bad)
    ok = files == want and [f for f, _, _ in marked] == ["k.cpp", "k.cpp"]
    if not ok:
        print("self-test failed")
        print("  found in:", files, "wanted:", want)
        for f, line, why in got:
            print(f"  {f}:{line}: {why}")
        print("  marked:", marked)
        return 1
    print("self-test passed")
    return 0


def sources_under_root():
    out = []
    for top in SOURCE_DIRS:
        for here, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    path = os.path.join(here, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        out.append((os.path.relpath(path, ROOT), f.read()))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    sources = sources_under_root()
    if not sources:
        print("no sources found")
        return 1
    found, marked = findings(sources)
    for path, line, why in found:
        print(f"{path}:{line}: {why}")
    if found:
        print("decide on a typed code set where the message is made, not on its text")
        return 1
    for path, line, why in marked:
        print(f"{path}:{line}: marked: {why}")
    print(f"{len(sources)} source files decide nothing on a message's text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
