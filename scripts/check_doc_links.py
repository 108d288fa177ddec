#!/usr/bin/env python3
"""Every relative link of the README and docs/ leads somewhere.

A link [text](path) or [text](path#anchor) in README.md or a file of docs/
must name a file or folder that exists (relative to the linking file), and its
anchor, if any, a heading of that file (GitHub's slugs: lower case, spaces to
hyphens, punctuation dropped). Links to the web and mail are not followed.
Exits 1 and lists the broken links.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)|!\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def slug(heading):
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found = set()
    counts = {}
    in_fence = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        m = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if m:
            s = slug(m.group(1))
            n = counts.get(s, 0)
            counts[s] = n + 1
            found.add(s if n == 0 else f"{s}-{n}")
    return found


def links(path):
    in_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        line = re.sub(r"`[^`]*`", "", line)
        for m in LINK.finditer(line):
            yield number, m.group(1) or m.group(2)


def broken(path):
    for number, target in links(path):
        if re.match(r"^[a-z]+:", target):
            continue
        file_part, _, anchor = target.partition("#")
        dest = path if not file_part else (path.parent / file_part)
        if not dest.exists():
            yield f"{path.relative_to(ROOT)}:{number}: {target}: no such file"
            continue
        if anchor and dest.suffix == ".md" and anchor not in anchors(dest):
            yield f"{path.relative_to(ROOT)}:{number}: {target}: no such heading"


def main():
    files = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))
    problems = [p for f in files for p in broken(f)]
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
