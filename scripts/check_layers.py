#!/usr/bin/env python3
"""Checks that every source file stands above what it uses: it includes only
files of its own layer or of lower layers, and, given a build folder, its
object file calls and reads only symbols defined in its own or a lower layer.
It also checks that the layers that hold state only name nothing of the
window.

    python3 scripts/check_layers.py [--build BUILD_FOLDER]
    python3 scripts/check_layers.py --self-test [--cxx COMPILER]

The layers, lowest first, are the folders below. A library stands above the
libraries it links (the engine, then the model library, then the program), so
the engine never includes the model or the program, and the model never
includes the program. Tests and benchmarks may include anything.

The link rule reads the object files of the build folder (the compile commands
CMake writes there name each source's object) with `nm`: every symbol an
object leaves undefined that some object of the three libraries defines must
be defined by an object of the same layer or a lower one. A declaration that a
higher layer happens to define (a call that runs upward without an include)
fails here. Objects not built yet are skipped.

The window rule reads the files of the layers that hold state only (the
application state): their code (comments and quoted texts aside) may neither
include a header of the window, its toolkit or its graphics APIs nor name one
of their types: Dear ImGui's (`Im...`), SDL's (`SDL_...`), Vulkan's and
OpenGL's (`Vk...`, `vk...`, `GL...`, `gl...`), the platform window's
(`window::...`), a texture of any of them (`...Texture...`) or the driven
run's (`automation::...`). Those live in the screens and the shell above.

Exits with status 1 and lists every include and every call that runs upward
and every window type a state file names. --self-test compiles two small
objects, one standing in a runtime source that calls a function of a symbolic
source and one the other way round, and checks that the link rule finds the
upward call and only that one; and runs the window rule on planted texts.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (library source folder, its layer folders from lowest to highest)
LIBRARIES = [
    ("vn-engine/src", ["base", "exact", "runtime", "numeric", "modules", "symbolic",
                       "methods", "capability", "handwritten", "figures", "search", "ask"]),
    ("differential-equations/src", ["support", "procedures", "model_figures", "model"]),
    ("desktop/src", ["platform", "bridge", "state", "ui", "record", "automation", "intent", "course",
                     "app"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The layers that hold state only, (library source folder, layer): nothing of
# the window is named there.
WINDOW_FREE = [("desktop/src", "state")]

# The headers of the window, its toolkit and its graphics APIs.
WINDOW_INCLUDE = re.compile(
    r'^[ \t]*#[ \t]*include[ \t]*[<"]((?:SDL|imgui|vulkan/|GL/|GLES\d*/|EGL/|'
    r'platform/window|platform/vulkan_loader)[^>"]*)[>"]', re.M)
# The names of their types and calls, of textures, and of the driven run.
WINDOW_NAME = re.compile(
    r'\b(Im[A-Z]\w*|SDL_\w+|Vk[A-Z]\w*|vk[A-Z]\w*|GL[a-z]\w*|gl[A-Z]\w*|window::\w+|'
    r'\w*Texture\w*|automation::\w+)\b')
# Comments and quoted texts, which the window rule does not read.
COMMENT_OR_QUOTE = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
    re.S)

# nm's one-letter symbol types: undefined references, and definitions that
# another object can bind to (global and weak, of code and of data).
UNDEFINED = set("Uwv")
DEFINED = set("TDBRWVuiCGSA")


def layer_table():
    """Maps an include path (folder/file) to (library rank, layer rank)."""
    table = {}
    for lib_rank, (src, layers) in enumerate(LIBRARIES):
        for layer_rank, layer in enumerate(layers):
            folder = os.path.join(ROOT, src, layer)
            if not os.path.isdir(folder):
                continue
            for name in os.listdir(folder):
                table[f"{layer}/{name}"] = (lib_rank, layer_rank)
    return table


def source_layer(path):
    """(library rank, layer rank, source path relative to ROOT) of a source
    file inside a layer folder, or None."""
    rel = os.path.relpath(os.path.realpath(path), os.path.realpath(ROOT))
    for lib_rank, (src, layers) in enumerate(LIBRARIES):
        prefix = src + os.sep
        if not rel.startswith(prefix):
            continue
        top = rel[len(prefix):].split(os.sep)[0]
        if top in layers:
            return lib_rank, layers.index(top), rel
    return None


def check_includes():
    table = layer_table()
    problems = []
    for lib_rank, (src, layers) in enumerate(LIBRARIES):
        base = os.path.join(ROOT, src)
        for dirpath, _, files in os.walk(base):
            rel = os.path.relpath(dirpath, base)
            top = rel.split(os.sep)[0]
            if top == ".":
                for f in files:
                    if f.endswith((".h", ".cpp")):
                        problems.append(f"{src}/{f}: a source file outside a layer folder")
                continue
            if top not in layers:
                problems.append(f"{src}/{rel}: a folder that is not a layer")
                continue
            here = (lib_rank, layers.index(top))
            for f in files:
                if not f.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(dirpath, f)
                with open(path, encoding="utf-8") as fh:
                    text = fh.read()
                for inc in INCLUDE.findall(text):
                    where = table.get(inc)
                    if where is None:
                        if "/" not in inc and not inc.endswith("_embedded.h"):
                            problems.append(f"{src}/{rel}/{f}: include \"{inc}\" is not folder-qualified")
                        continue
                    if where > here:
                        problems.append(f"{src}/{rel}/{f}: includes {inc}, a higher layer")
    return problems


def window_names(text):
    """The window headers a source text includes and the window names its code
    uses, in order of appearance, each once."""
    found = [m.group(1) for m in WINDOW_INCLUDE.finditer(text)]
    code = COMMENT_OR_QUOTE.sub(" ", INCLUDE.sub("", WINDOW_INCLUDE.sub("", text)))
    found += [m.group(1) for m in WINDOW_NAME.finditer(code)]
    return list(dict.fromkeys(found))


def check_window_free():
    problems = []
    for src, layer in WINDOW_FREE:
        folder = os.path.join(ROOT, src, layer)
        for dirpath, _, files in os.walk(folder):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(dirpath, f)
                with open(path, encoding="utf-8") as fh:
                    names = window_names(fh.read())
                rel = os.path.relpath(path, ROOT)
                problems += [f"{rel}: names {name}, a part of the window, in a layer that holds "
                             f"state only" for name in names]
    return problems


def layer_objects(build):
    """[(object path, (library rank, layer rank), source)] of the layer sources
    that the build folder compiles and has compiled."""
    commands = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(commands):
        return None
    with open(commands, encoding="utf-8") as fh:
        entries = json.load(fh)
    objects = {}
    for entry in entries:
        where = source_layer(os.path.join(entry["directory"], entry["file"]))
        if where is None:
            continue
        output = entry.get("output")
        if output is None:
            match = re.search(r"(?:^|\s)-o\s+(\S+)", entry.get("command", ""))
            if match is None:
                continue
            output = match.group(1)
        obj = os.path.join(entry["directory"], output)
        if os.path.isfile(obj):
            objects[obj] = ((where[0], where[1]), where[2])
    return [(obj, where, source) for obj, (where, source) in sorted(objects.items())]


def read_symbols(objects):
    """{object: (defined symbols, undefined symbols)} read with nm."""
    symbols = {obj: (set(), set()) for obj, _, _ in objects}
    paths = [obj for obj, _, _ in objects]
    for start in range(0, len(paths), 200):
        chunk = paths[start:start + 200]
        out = subprocess.run(["nm", "-P", "-A", *chunk], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            # "path: name type [value size]"; the path may hold no ": ".
            head, sep, rest = line.partition(": ")
            if not sep or head not in symbols:
                continue
            fields = rest.split()
            if len(fields) < 2:
                continue
            name, kind = fields[0], fields[1]
            if kind in UNDEFINED:
                symbols[head][1].add(name)
            elif kind in DEFINED:
                symbols[head][0].add(name)
    return symbols


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out)) if len(out) == len(names) else {n: n for n in names}


def check_calls(build):
    objects = layer_objects(build)
    if objects is None:
        return [f"{build}: no compile_commands.json, so the calls cannot be checked"]
    symbols = read_symbols(objects)
    # The lowest layer that defines each symbol, and one source that does.
    owner = {}
    for obj, where, source in objects:
        for name in symbols[obj][0]:
            if name not in owner or where < owner[name][0]:
                owner[name] = (where, source)
    found = []
    for obj, where, source in objects:
        for name in sorted(symbols[obj][1]):
            defined = owner.get(name)
            if defined is not None and defined[0] > where:
                found.append((source, name, defined))
    names = demangle(sorted({name for _, name, _ in found}))
    return [f"{source}: uses {names.get(name, name)}, defined in {other}, a higher layer"
            for source, name, (_, other) in found]


# Planted texts of a state file and the window names the rule must find.
WINDOW_SAMPLES = [
    ('#include "platform/window.h"\n#include "state/app_state.h"\n'
     'struct Slot { window::Texture texture; std::uint32_t width = 0; };\n'
     "namespace automation { struct AutomationSession; }\n"
     "struct State { std::shared_ptr<automation::AutomationSession> run; };\n",
     ["platform/window.h", "window::Texture", "automation::AutomationSession"]),
    ("#include <imgui.h>\n#include <SDL.h>\nImTextureID id; SDL_Event e; VkImage i; GLuint g;\n"
     "void f() { glBindTexture(0, 0); vkDestroyImage(0, 0, 0); }\n",
     ["imgui.h", "SDL.h", "ImTextureID", "SDL_Event", "VkImage", "GLuint", "glBindTexture",
      "vkDestroyImage"]),
    ("// The window::Texture and ImGui are named in comments only.\n"
     "/* SDL_Event, VkImage */\nconst char* k = \"ImGui texture\"; char c = 'I';\n"
     "std::uint64_t figures_list = 0;  // the screens keep their textures\n", []),
]


def self_test_window_rule():
    """0 when the window rule finds the window names of the planted texts and
    nothing in their comments and quoted texts, else 1."""
    failed = 0
    for text, expected in WINDOW_SAMPLES:
        found = window_names(text)
        if found != expected:
            print("check_layers self-test: the window rule read a planted text wrongly")
            print(f"  expected {expected}")
            print(f"  found    {found}")
            failed = 1
    if not failed:
        print("check_layers self-test: the window names are found, comments and texts pass")
    return failed


def self_test(cxx):
    """0 when the link rule finds an upward call planted in a scratch build
    folder and passes the downward one beside it, and the window rule reads
    its planted texts right, else 1."""
    # (source standing in a layer, its code): the runtime object calls upward
    # into the symbolic one, which calls downward into the runtime one.
    sources = [
        ("vn-engine/src/runtime/self_test_low.cpp",
         "int self_test_high(int);\nint self_test_low(int x) { return self_test_high(x) + 1; }\n"),
        ("vn-engine/src/symbolic/self_test_high.cpp",
         "int self_test_low(int);\nint self_test_high(int x) { return x > 0 ? self_test_low(x - 1) : 0; }\n"),
    ]
    with tempfile.TemporaryDirectory() as build:
        entries = []
        for i, (source, code) in enumerate(sources):
            text = os.path.join(build, f"unit{i}.cpp")
            with open(text, "w", encoding="utf-8") as fh:
                fh.write(code)
            obj = os.path.join(build, f"unit{i}.o")
            subprocess.run([cxx, "-c", text, "-o", obj], check=True)
            entries.append({"directory": build, "file": os.path.join(ROOT, source), "output": obj})
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as fh:
            json.dump(entries, fh)
        found = check_calls(build)
    expected = "vn-engine/src/runtime/self_test_low.cpp: uses self_test_high(int), defined in " \
               "vn-engine/src/symbolic/self_test_high.cpp, a higher layer"
    if found != [expected]:
        print("check_layers self-test: expected the one upward call")
        print(f"  {expected}")
        print("found:")
        for line in found:
            print(f"  {line}")
        return 1
    print("check_layers self-test: the upward call is found, the downward one passes")
    return self_test_window_rule()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", help="a build folder whose object files are checked too")
    parser.add_argument("--self-test", action="store_true",
                        help="check that the link rule finds a planted upward call and the "
                             "window rule planted window names")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"),
                        help="the compiler of the self-test's objects")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.cxx)
    problems = check_includes() + check_window_free()
    if args.build:
        problems += check_calls(os.path.abspath(args.build))
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
