#!/usr/bin/env python3
"""Checks that every C++ file of the project is laid out as .clang-format says.

    check_format.py            lists the files clang-format would change; exit 1 if any
    check_format.py --fix      formats them in place

Layout differs between clang-format's major versions, so the check asks for the
one scripts/install-deps installs (Debian's clang-format, version 14) and says
so plainly when another is found, rather than reporting every file.
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["vn-engine", "differential-equations", "desktop", "resources", "bench", "cmake"]
SUFFIXES = (".cpp", ".h")
VERSION = 14
BATCH = 64


def sources():
    out = []
    for folder in FOLDERS:
        top = os.path.join(ROOT, folder)
        for here, dirs, files in os.walk(top):
            # Build folders and generated code are not ours to lay out.
            dirs[:] = sorted(d for d in dirs if d != "build" and not d.startswith("."))
            out.extend(os.path.join(here, f) for f in sorted(files) if f.endswith(SUFFIXES))
    return out


def find_clang_format():
    found = None
    for name in (f"clang-format-{VERSION}", "clang-format"):
        try:
            text = subprocess.run([name, "--version"], capture_output=True, text=True,
                                  check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            continue
        m = re.search(r"version (\d+)", text)
        if m and int(m.group(1)) == VERSION:
            return name
        found = found or text.strip()
    if found:
        sys.exit(f"check_format: clang-format {VERSION} is needed (found: {found})")
    sys.exit(f"check_format: clang-format {VERSION} is not installed (scripts/install-deps)")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--fix", action="store_true", help="format the files in place")
    args = ap.parse_args()
    tool = find_clang_format()
    files = sources()
    # Every file lies under the project's root, where .clang-format is found.
    style = "--style=file"
    if args.fix:
        for i in range(0, len(files), BATCH):
            subprocess.run([tool, style, "-i"] + files[i:i + BATCH], check=True)
        return 0
    differ = []
    for i in range(0, len(files), BATCH):
        batch = files[i:i + BATCH]
        # --dry-run reports each place a file differs, as "<file>:<line>:<col>: ...".
        r = subprocess.run([tool, style, "--dry-run"] + batch, capture_output=True, text=True)
        named = {line.split(":", 1)[0] for line in r.stderr.splitlines()
                 if line.startswith(ROOT)}
        differ.extend(f for f in batch if f in named)
    if differ:
        print(f"{len(differ)} of {len(files)} files differ from .clang-format "
              f"(scripts/check_format.py --fix formats them):")
        for f in differ:
            print("  " + os.path.relpath(f, ROOT))
        return 1
    print(f"{len(files)} files laid out as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
