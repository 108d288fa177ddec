#!/usr/bin/env python3
"""Writes the advance widths of the figure fonts for the figure kit.

The figures are drawn with three of the program's built-in fonts (DejaVu
Sans, DejaVu Sans Bold and DejaVu Sans Mono, see desktop/src/platform/svg).
The figure kit places labels by their widths, so it carries the advance
width of every character those fonts draw in the ranges figures use (Latin,
Greek, general punctuation, super- and subscripts, arrows and mathematical
operators). This script reads the installed font files (Debian's
fonts-dejavu-core) and writes vn-engine/src/figures/figkit_font_widths.inc.

Usage: gen_figure_metrics.py [--check] [FONT_DIR]
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "vn-engine", "src", "figures", "figkit_font_widths.inc")

FONTS = [
    ("kSansWidths", "DejaVuSans.ttf"),
    ("kSansBoldWidths", "DejaVuSans-Bold.ttf"),
    ("kMonoWidths", "DejaVuSansMono.ttf"),
]

# Code point ranges, first and last included.
RANGES = [(0x20, 0x24F), (0x370, 0x3FF), (0x2000, 0x22FF)]


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode("latin-1")] = (offset, length)
    return out


def cmap(data, table):
    """Code point -> glyph index from a format 4 or 12 Unicode subtable."""
    base, _ = table["cmap"]
    count = struct.unpack(">H", data[base + 2:base + 4])[0]
    best = None
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
        fmt = struct.unpack(">H", data[base + offset:base + offset + 2])[0]
        if (platform, encoding) in ((3, 10), (0, 4)) and fmt == 12:
            best = (base + offset, 12)
        elif (platform, encoding) in ((3, 1), (0, 3)) and fmt == 4 and best is None:
            best = (base + offset, 4)
    at, fmt = best
    glyphs = {}
    if fmt == 4:
        segs = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
        ends = struct.unpack(">%dH" % segs, data[at + 14:at + 14 + 2 * segs])
        p = at + 16 + 2 * segs
        starts = struct.unpack(">%dH" % segs, data[p:p + 2 * segs])
        deltas = struct.unpack(">%dh" % segs, data[p + 2 * segs:p + 4 * segs])
        ro = p + 4 * segs
        offsets = struct.unpack(">%dH" % segs, data[ro:ro + 2 * segs])
        for s in range(segs):
            for c in range(starts[s], ends[s] + 1):
                if c == 0xFFFF:
                    continue
                if offsets[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    q = ro + 2 * s + offsets[s] + 2 * (c - starts[s])
                    g = struct.unpack(">H", data[q:q + 2])[0]
                    if g:
                        g = (g + deltas[s]) & 0xFFFF
                if g:
                    glyphs[c] = g
    else:
        groups = struct.unpack(">I", data[at + 12:at + 16])[0]
        for k in range(groups):
            first, last, glyph = struct.unpack(">III", data[at + 16 + 12 * k:at + 28 + 12 * k])
            for c in range(first, last + 1):
                glyphs[c] = glyph + c - first
    return glyphs


def widths(path):
    with open(path, "rb") as f:
        data = f.read()
    table = tables(data)
    head, _ = table["head"]
    units = struct.unpack(">H", data[head + 18:head + 20])[0]
    hhea, _ = table["hhea"]
    metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
    hmtx, _ = table["hmtx"]
    advance = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
    glyphs = cmap(data, table)
    out = []
    for first, last in RANGES:
        for c in range(first, last + 1):
            g = glyphs.get(c)
            out.append(0 if g is None else advance[min(g, metrics - 1)])
    return units, out


def generate(font_dir):
    lines = [
        "// Advance widths of the figure fonts, written by scripts/gen_figure_metrics.py",
        "// from the installed font files; do not edit. Units of the fonts' em (each",
        "// font's units per em below); 0 where the font has no glyph.",
        "",
    ]
    ranges = ", ".join("{0x%X, 0x%X}" % r for r in RANGES)
    lines.append("constexpr CodeRange kWidthRanges[] = {%s};" % ranges)
    for name, file in FONTS:
        units, w = widths(os.path.join(font_dir, file))
        lines.append("constexpr double %sUnits = %d.0;  // %s" % (name, units, file))
        lines.append("constexpr std::uint16_t %s[] = {" % name)
        for i in range(0, len(w), 16):
            lines.append("    " + ", ".join(str(v) for v in w[i:i + 16]) + ",")
        lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    font_dir = args[0] if args else "/usr/share/fonts/truetype/dejavu"
    text = generate(font_dir)
    if "--check" in sys.argv[1:]:
        with open(OUT) as f:
            if f.read() != text:
                print("figkit_font_widths.inc is out of date: run scripts/gen_figure_metrics.py")
                return 1
        return 0
    with open(OUT, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
