#!/usr/bin/env python3
"""Checks that no two files of one build target give one name to internal things.

    check_internal_names.py            lists each name defined by two files of one
                                       target; exit 1 if any
    check_internal_names.py --self-test  runs the reader on small planted cases

Under VN_UNITY a target's files are compiled in batches, each batch one
translation unit, and the batches are cut by position in the file list. Two
files that each define `trim` in an unnamed namespace (or as a `static`
function) of the same namespace then compile only while they fall in different
batches: adding or removing one file can move the line and break the build.
This check reads every C++ file of each target (the three libraries and each
test program, grouped as the CMake files group them) and fails when one
qualified internal name is defined in two of them, whatever the batch size.
Two functions of one name whose parameter types differ are overloads and may
meet; an alias declared twice with the same text may too.

A test file's helpers inside `namespace VN_FILE_ID` are the file's own (the
build gives that name a value per file) and are not compared.
"""

import argparse
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def window_tests():
    """The window test program's files, as desktop/CMakeLists.txt lists them."""
    text = open(os.path.join(ROOT, "desktop", "CMakeLists.txt"), encoding="utf-8").read()
    call = text[text.index("vn_add_test_program(velnor_window_tests"):]
    call = call[:call.index("LIBRARIES")]
    return re.findall(r"/tests/([\w/]+\.cpp)", call)


def targets():
    """The targets compiled in batches and their files, as the CMake files list
    them (cmake/VnTest.cmake adds test_main.cpp to every test program)."""
    def tree(folder, drop=()):
        files = sorted(glob.glob(os.path.join(ROOT, folder, "**", "*.cpp"), recursive=True))
        return [f for f in files if os.path.relpath(f, ROOT) not in drop]

    def tests(folder, names=None):
        main = [os.path.join(ROOT, "cmake", "test_main.cpp")]
        if names is None:
            return main + sorted(glob.glob(os.path.join(ROOT, folder, "*_test.cpp")))
        return main + [os.path.join(ROOT, folder, n) for n in names]

    return {
        "vn_engine": tree("vn-engine/src"),
        "de_model": tree("differential-equations/src"),
        "velnor_shell": tree("desktop/src", drop=("desktop/src/app/velnor.cpp",)),
        "vn_engine_tests": tests("vn-engine/tests"),
        "de_model_tests": tests("differential-equations/tests"),
        "velnor_tests": tests("desktop/tests"),
        "velnor_window_tests": tests("desktop/tests", window_tests()),
    }


# ---------------------------------------------------------------------------
# Reading a file: comments, literals and preprocessor lines out, then tokens.

TOKEN = re.compile(r"""
    (?P<id>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<num>\.?[0-9](?:[eEpP][+-]|[A-Za-z0-9_.'])*)
  | (?P<op>::|->|<<=|>>=|\.\.\.|[{}()\[\];,<>=:~!%^&*|+\-/?.#])
""", re.X)


def strip(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked (literals keep their quotes), so braces in them are not read."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A directive runs to the end of its line, continued by backslashes.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^()\\ ]{0,16})\(', text[i:i + 24])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def tokens(text):
    return [m.group(0) for m in TOKEN.finditer(strip(text))]


# ---------------------------------------------------------------------------
# Internal names: what each namespace-scope declaration inside an unnamed
# namespace defines, and every `static` function or variable at namespace
# scope.

KEYWORDS = {
    "const", "constexpr", "consteval", "constinit", "inline", "static", "extern", "thread_local",
    "volatile", "mutable", "unsigned", "signed", "long", "short", "int", "char", "bool",
    "double", "float", "void", "auto", "typename", "struct", "class", "enum", "union",
    "noexcept", "override", "final", "decltype", "template", "operator", "return", "sizeof",
    "alignas", "explicit", "friend", "virtual", "requires",
}


def skip_group(toks, i):
    """The index after the bracketed group that opens at toks[i]."""
    pairs = {"(": ")", "[": "]", "{": "}", "<": ">"}
    close = pairs[toks[i]]
    depth = 0
    while i < len(toks):
        t = toks[i]
        if t in ("(", "[", "{") or (t == "<" and close == ">"):
            depth += 1
        elif t in (")", "]", "}") or (t == ">" and close == ">"):
            depth -= 1
            if depth == 0:
                return i + 1
        elif t == ">>" and close == ">":
            depth -= 2
            if depth <= 0:
                return i + 1
        elif t == ";" and close == ">":
            return i  # not a template list after all
        i += 1
    return i


def declared_name(stmt):
    """The name a namespace-scope declaration defines, or None (a function's
    prototype, a forward declaration, an operator, a using-directive)."""
    i = 0
    # Attributes and template heads come first.
    while i < len(stmt):
        if stmt[i] == "[" and i + 1 < len(stmt) and stmt[i + 1] == "[":
            i = skip_group(stmt, i)
        elif stmt[i] == "template" and i + 1 < len(stmt) and stmt[i + 1] == "<":
            i = skip_group(stmt, i + 1)
        else:
            break
    body = stmt[i:]
    if not body:
        return None
    head = body[0]
    if head == "using":
        # `using Name = type;` defines; `using namespace x;` and `using x::y;` do not.
        if len(body) > 2 and body[2] == "=" and re.match(r"\w", body[1]):
            return body[1]
        return None
    if head in ("typedef",):
        # The name is the last identifier before the end (or before a function
        # type's parameter list).
        names = [t for t in body if re.match(r"[A-Za-z_]\w*$", t) and t not in KEYWORDS]
        return names[-1] if names else None
    if head in ("static_assert", "namespace", "extern"):
        return None
    for k, t in enumerate(body):
        if t in ("struct", "class", "union", "enum"):
            j = k + 1
            if j < len(body) and body[j] in ("class", "struct"):
                j += 1
            while j < len(body) and body[j] == "[":
                j = skip_group(body, j)
            # A type is defined when its body follows (`struct A : B {`); an
            # elaborated type in a declaration (`struct A* p;`) defines A only
            # there and is read as what it declares below.
            if j < len(body) and re.match(r"[A-Za-z_]\w*$", body[j]):
                rest = body[j + 1:]
                stop = next((x for x in rest if x in ("{", ";", "(", "=")), None)
                if stop == "{":
                    return body[j]
                if stop == ";" and k == 0 and len(rest) <= 1:
                    return None  # a forward declaration
            break
        if t in ("(", "=", "{", "["):
            break
    # A function or a variable: the name is the identifier before the first
    # top-level `(`, `=`, `{`, `[` or `;` (skipping template argument lists).
    prev = None
    j = 0
    while j < len(body):
        t = body[j]
        if t == "<" and prev is not None and prev not in ("operator",):
            j = skip_group(body, j)
            continue
        if t == "operator":
            return None
        if t in ("(", "=", "{", "[", ";", ":"):
            if t == ":" and not (prev and re.match(r"\w", prev)):
                j += 1
                continue
            break
        if t == "::":
            prev = None  # a qualified name defines a member of another scope
            j += 1
            if j < len(body):
                j += 1
            continue
        prev = t
        j += 1
    if j >= len(body) or prev is None or not re.match(r"[A-Za-z_]\w*$", prev) or prev in KEYWORDS:
        return None
    if body[j] == "(":
        # A function: defined only when its body follows.
        if body[-1] != "}":
            # `Type name(args);` may be a prototype or a variable built with
            # arguments; a prototype defines nothing, and either is rare enough
            # to leave to the compiler.
            return None
        return prev, parameter_types(body[j + 1:skip_group(body, j) - 1])
    return prev


def parameter_types(params):
    """A function's parameter list without the parameters' names and default
    arguments, as text: two functions of one name are overloads, which may
    share a batch, unless these agree."""
    out, part, depth = [], [], 0
    for t in params + [","]:
        if t in ("(", "[", "{", "<"):
            depth += 1
        elif t in (")", "]", "}", ">"):
            depth -= 1
        if t == "," and depth == 0:
            if "=" in part:
                part = part[:part.index("=")]
            if len(part) > 1 and re.match(r"[A-Za-z_]\w*$", part[-1]) and part[-1] not in KEYWORDS \
                    and part[-2] not in ("::",):
                part = part[:-1]
            out.append(" ".join(part))
            part = []
        else:
            part.append(t)
    return "(" + ", ".join(p for p in out if p) + ")"


def opens_body_to_semicolon(stmt):
    """Whether a declaration whose `{` is at the end of `stmt` runs on to a `;`
    after its closing brace (a class, an enum, an initializer) rather than
    ending there (a function's body)."""
    start = 0
    while start + 1 < len(stmt) and stmt[start] == "template" and stmt[start + 1] == "<":
        start = skip_group(stmt, start + 1)
    stmt = stmt[start:]
    depth = 0
    for k, t in enumerate(stmt):
        if t in ("(", "["):
            if depth == 0 and t == "(":
                return any(x in ("struct", "class", "enum", "union") for x in stmt[:k])
            depth += 1
        elif t in (")", "]"):
            depth -= 1
        elif t == "=" and depth == 0:
            return True
    return True


def internal_names(path):
    """(qualified name, what it is) for each internal name `path` defines."""
    text = open(path, encoding="utf-8").read()
    toks = tokens(text)
    found = []
    # Open scopes: ("ns", names) for a namespace (names of `a::b` are both,
    # an unnamed namespace is ""), ("other", None) for every other brace.
    stack = []
    stmt = []

    def names():
        return [n for kind, ns in stack if kind == "ns" for n in ns]

    def finish(stmt, has_body):
        if not stmt:
            return
        scope = names()
        if "VN_FILE_ID" in scope:
            return
        is_static = "static" in stmt[:6]
        internal = "" in scope or is_static
        name = declared_name(stmt + (["}"] if has_body else [";"]))
        # What the name is: a function with its parameter types (overloads of
        # different parameters may meet), an alias with its text (the same
        # alias may be declared twice), or anything else.
        what = ("other", None)
        if isinstance(name, tuple):
            name, params = name
            what = ("function", params)
        elif stmt[0] in ("using", "typedef"):
            what = ("alias", " ".join(stmt))
        if not internal:
            # A function the namespace shares: an internal one of the same
            # name in another file hides it from the code beside that one.
            if what[0] != "function":
                return
            what = ("shared", None)
        # Upper-case names are macros' (a test's TEST(...) { ... }).
        if name and not name.isupper():
            found.append(("::".join([n for n in scope if n] + [name]), what))

    depth_other = 0
    i = 0
    while i < len(toks):
        t = toks[i]
        if depth_other:
            if t == "{":
                depth_other += 1
            elif t == "}":
                depth_other -= 1
                if depth_other == 0:
                    if opens_body_to_semicolon(stmt):
                        stmt.append("{}")
                    else:
                        finish(stmt, True)
                        stmt = []
            i += 1
            continue
        if t == "namespace" and (not stmt or stmt == ["inline"]):
            j = i + 1
            parts = []
            while j < len(toks) and toks[j] not in ("{", "=", ";"):
                if toks[j] not in ("::", "inline"):
                    parts.append(toks[j])
                j += 1
            if j < len(toks) and toks[j] == "{":
                stack.append(("ns", parts or [""]))
                i = j + 1
            else:
                i = j + 1  # a namespace alias
            stmt = []
            continue
        if t == "extern" and toks[i + 1:i + 3] == ['""', "{"]:
            stack.append(("ns", []))
            i += 3
            continue
        if t == "{":
            stmt.append("{")
            depth_other = 1
        elif t == "}":
            if stack:
                stack.pop()
            stmt = []
        elif t == ";":
            finish(stmt, False)
            stmt = []
        else:
            stmt.append(t)
        i += 1
    return found


def check(groups):
    """Lines `target: name in a, b` for each internal name two files define."""
    problems = []
    for target, files in groups.items():
        where = {}
        for f in files:
            for name, what in sorted(set(internal_names(f)), key=str):
                where.setdefault(name, []).append((os.path.relpath(f, ROOT), what))
        for name, defs in sorted(where.items()):
            if all(what[0] == "shared" for _, what in defs):
                continue  # the compiler and the linker see to those
            clashing = set()
            for k, (f, what) in enumerate(defs):
                for g, other in defs[k + 1:]:
                    if f == g:
                        continue
                    kinds = {what[0], other[0]}
                    if kinds == {"function"} and what[1] != other[1]:
                        continue  # overloads
                    if kinds == {"alias"} and what[1] == other[1]:
                        continue  # the same alias again
                    clashing.update((f, g))
            if clashing:
                problems.append(f"{target}: {name} is defined in " + ", ".join(sorted(clashing)))
    return problems


# Planted cases: (files, the names that must be reported).
SELF_TEST = [
    # One name in the unnamed namespaces of one namespace: a clash.
    ({"a.cpp": "namespace n {\nnamespace {\nstd::string_view trim(std::string_view s) { return s; }\n}\n}",
      "b.cpp": "namespace n { namespace {\n// trim } {\nauto trim(std::string_view s) -> std::string_view {\n"
               "    const char* t = \"}\";\n    return s;\n}\n}  // namespace\n}"},
     ["n::trim"]),
    # The same name in different namespaces, or inside VN_FILE_ID: no clash.
    ({"a.cpp": "namespace a { namespace { int f() { return 1; } } }",
      "b.cpp": "namespace b { namespace { int f() { return 2; } } }",
      "c.cpp": "namespace { namespace VN_FILE_ID { int f() { return 3; } } }\n"
               "namespace { namespace VN_FILE_ID { int f() { return 4; } } }"},
     []),
    # File-static functions and variables, types, constants and templates clash;
    # prototypes, forward declarations and member functions do not.
    ({"a.cpp": "namespace n {\nstatic bool ready(int x) { return x > 0; }\nnamespace {\n"
               "struct Cell { int v; int get() const { return v; } };\n"
               "constexpr std::size_t kMax = 60;\ntemplate <class T>\nT twice(T x) { return x + x; }\n"
               "struct Later;\nint proto(int);\n}\n}",
      "b.cpp": "namespace n {\nnamespace {\nbool ready(int x) { return x < 0; }\n"
               "enum class Cell : std::uint8_t { a, b };\nconstexpr double kMax{1.5};\n"
               "template <class T, class U = std::vector<T>>\nU twice(T y) { return {y, y}; }\n"
               "struct Later { int get() const; };\nint proto(int);\nint get() { return 0; }\n}\n}"},
     ["n::Cell", "n::kMax", "n::ready", "n::twice"]),
    # Functions of one name clash when their parameter types agree, whatever
    # the parameters' names and default arguments; overloads do not.
    ({"a.cpp": "namespace n { namespace {\nbool whole(double x) { return x == 0; }\n"
               "int read(const Step& s) { return 0; }\nint pad(int w = 2) { return w; }\n} }",
      "b.cpp": "namespace n { namespace {\nbool whole(double v) { return v == 1; }\n"
               "int read(const Line& l) { return 1; }\nint pad(int) { return 3; }\n} }"},
     ["n::pad", "n::whole"]),
    # An internal function hides a shared one of its namespace from the code
    # beside it, whatever the parameters; shared functions are the linker's.
    ({"a.cpp": "namespace n {\nint value_at(const Names& names) { return 0; }\nint twin() { return 1; }\n}",
      "b.cpp": "namespace n { namespace {\nint value_at(std::string_view v, double x) { return 1; }\n} }\n"
               "namespace n {\nint twin(int k) { return k; }\n}"},
     ["n::value_at"]),
    # Aliases: the same alias twice is allowed, different ones clash.
    ({"a.cpp": "namespace n { namespace { using Error = std::string; using Map = std::map<int, int>; } }",
      "b.cpp": "namespace n { namespace { using Error = std::string; using Map = std::vector<int>; } }"},
     ["n::Map"]),
    # Initialisers, lambdas and raw strings do not end a declaration early.
    ({"a.cpp": "namespace n { namespace {\nconst auto pick = [](int x) { return x; };\n"
               "constexpr std::string_view kText = R\"(a } b)\";\nint after = 1;\n} }",
      "b.cpp": "namespace n { namespace {\nint after = 2;\nconstexpr int kTable[] = {1, 2};\n} }"},
     ["n::after"]),
]


def self_test():
    import tempfile
    failures = 0
    for files, want in SELF_TEST:
        with tempfile.TemporaryDirectory() as d:
            paths = []
            for name, text in files.items():
                paths.append(os.path.join(d, name))
                with open(paths[-1], "w", encoding="utf-8") as f:
                    f.write(text + "\n")
            got = sorted(re.match(r"t: (\S+) ", p).group(1) for p in check({"t": paths}))
        if got != sorted(want):
            failures += 1
            print(f"self-test: {sorted(files)}: reported {got}, want {sorted(want)}")
    if failures:
        return 1
    print(f"self-test: {len(SELF_TEST)} planted cases read as expected")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--self-test", action="store_true", help="check the reader itself")
    ap.add_argument("--list", metavar="FILE", help="print the internal names one file defines")
    args = ap.parse_args()
    if args.list:
        for name, _ in internal_names(args.list):
            print(name)
        return 0
    if args.self_test:
        return self_test()
    problems = check(targets())
    for p in problems:
        print(p)
    if problems:
        print(f"check_internal_names: {len(problems)} internal name(s) defined twice in one "
              "target: give each one home (a shared header) or a name of its own")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
