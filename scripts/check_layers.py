#!/usr/bin/env python3
"""Checks that every source file includes only files of its own layer or of
lower layers.

The layers, lowest first, are the folders below. A library stands above the
libraries it links (the engine, then the model library, then the program), so
the engine never includes the model or the program, and the model never
includes the program. Tests and benchmarks may include anything.

Exits with status 1 and lists every include that runs upward.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (library source folder, its layer folders from lowest to highest)
LIBRARIES = [
    ("vn-engine/src", ["base", "exact", "runtime", "numeric", "modules", "symbolic",
                       "methods", "capability", "handwritten", "figures", "search", "ask"]),
    ("differential-equations/src", ["support", "procedures", "model_figures", "model"]),
    ("desktop/src", ["platform", "bridge", "state", "ui", "intent", "record", "automation", "course",
                     "app"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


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


def main():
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
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
