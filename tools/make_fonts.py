#!/usr/bin/env python3
"""Generates the two bitmap font tables from the X11 misc-fixed fonts.

Needs two Debian packages: xfonts-base (the public-domain misc-fixed fonts) and pcf2bdf
(turns them into BDF text). Glyphs are laid out in code page 437 order (faces, card
suits, line drawing, Greek...).

  large font: 8x13 placed in an 8 x 16 cell (rows 1..13), row byte bit 0 = leftmost pixel
  small font: 6x10 fitted into a 6 x 8 cell: pixel columns 1..6 of an 8-pixel row, byte
              bit 7 = leftmost pixel (so only bits 6..1 are used). The 6x10 capitals and
              digits are 5 x 7 and land in rows 0..6 (the tail of "Q", which 6x10 draws
              below the baseline, is folded onto it); descenders keep row 7 (a two-row
              descender loses its upper row); accents over letters squeeze out a blank or
              repeated row. Shades, blocks and line drawing are drawn here on the full
              6 x 8 cell so that they join with their neighbours; "_" fills row 7.

Usage: tools/make_fonts.py   (rewrites src/platform/font16_data.cpp and
                              src/render/font6_data.cpp)
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata

FONT_DIR = "/usr/share/fonts/X11/misc"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Code page 437: graphic characters for 0..31 and 127; 128..255 from Python's codec.
LOW = ("\u0000\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640"
       "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193"
       "\u2192\u2190\u221F\u2194\u25B2\u25BC")


def cp437_char(code):
    if code < 32:
        return LOW[code]
    if code == 127:
        return "\u2302"
    return bytes([code]).decode("cp437")


def require_tools(fonts):
    """Stops with a message naming the missing Debian package."""
    missing = []
    if shutil.which("pcf2bdf") is None:
        missing.append("pcf2bdf (command pcf2bdf)")
    for name in fonts:
        if not os.path.isfile(os.path.join(FONT_DIR, name)):
            missing.append(f"xfonts-base ({FONT_DIR}/{name})")
    if missing:
        sys.exit("make_fonts.py: missing " + "; ".join(missing) +
                 "\n  install with: apt-get install pcf2bdf xfonts-base")


def load_bdf(name):
    """Returns ({codepoint: (bbx_w, bbx_h, off_x, off_y, [row ints])}, ascent, descent)."""
    with tempfile.TemporaryDirectory() as tmp:
        pcf = os.path.join(tmp, "f.pcf")
        with gzip.open(os.path.join(FONT_DIR, name)) as src, open(pcf, "wb") as dst:
            dst.write(src.read())
        bdf = subprocess.run(["pcf2bdf", pcf], check=True, capture_output=True).stdout
    glyphs, ascent, descent = {}, 0, 0
    lines = bdf.decode("latin-1").splitlines()
    i = 0
    while i < len(lines):
        parts = lines[i].split()
        if parts and parts[0] == "FONT_ASCENT":
            ascent = int(parts[1])
        elif parts and parts[0] == "FONT_DESCENT":
            descent = int(parts[1])
        elif parts and parts[0] == "STARTCHAR":
            code, bbx, rows = None, None, []
            i += 1
            while lines[i] != "ENDCHAR":
                p = lines[i].split()
                if p[0] == "ENCODING":
                    code = int(p[1])
                elif p[0] == "BBX":
                    bbx = tuple(int(v) for v in p[1:5])
                elif p[0] == "BITMAP":
                    i += 1
                    while lines[i] != "ENDCHAR":
                        rows.append(int(lines[i], 16))
                        i += 1
                    break
                i += 1
            if code is not None and code >= 0:
                glyphs[code] = (*bbx, rows)
        i += 1
    return glyphs, ascent, descent


def glyph_rows(glyphs, ascent, code, cell_h, top):
    """Rows of the glyph as lists of pixel columns (0 = leftmost), in a cell of cell_h rows
    whose font box starts at row `top`."""
    ch = ord(cp437_char(code))
    if ch not in glyphs or code == 0:
        return [[] for _ in range(cell_h)]
    w, h, ox, oy, rows = glyphs[ch]
    nbytes = (w + 7) // 8
    out = [[] for _ in range(cell_h)]
    for r, bits in enumerate(rows):
        y = top + ascent - (oy + h) + r
        if not 0 <= y < cell_h:
            continue
        for c in range(w):
            if bits & (1 << (nbytes * 8 - 1 - c)):
                out[y].append(ox + c)
    return out


def make_font16():
    glyphs, ascent, _ = load_bdf("8x13.pcf.gz")
    table = []
    for code in range(256):
        rows = glyph_rows(glyphs, ascent, code, 16, 1)
        table.append([sum(1 << x for x in row if 0 <= x < 8) for row in rows])
    return table


SMALL_W, SMALL_H = 6, 8  # the small font's cell: pixel columns 1..6, rows 0..7


def squeeze(rows, keep):
    """Drops one row of rows[lo..hi] (the glyph's used span): an empty row first, else
    one that repeats its upper neighbour, nearest the middle, else the last row."""
    lo, hi = keep
    mid = (lo + hi) / 2
    empty = [r for r in range(lo + 1, hi) if not rows[r]]
    repeat = [r for r in range(lo + 1, hi + 1) if rows[r] and rows[r] == rows[r - 1]]
    for choice in (empty, repeat):
        if choice:
            return min(choice, key=lambda r: abs(r - mid))
    return hi


def fit_small(rows, is_letter, is_capital=False):
    """Fits a 6x10 glyph (10 rows, baseline under row 7) into 8 rows with the baseline
    under row 6. Returns 8 lists of pixel columns 0..5. A plain capital (A..Z) keeps to
    the rows above the baseline: what it draws below is folded onto the baseline row."""
    if is_capital:
        rows = rows[:7] + [rows[7] + rows[8] + rows[9], [], []]
    rows = [sorted(set(r)) for r in rows]
    if is_letter:
        # Baseline fixed: a two-row descender keeps its lower row (g j p q y), an accent
        # in row 0 squeezes a blank or repeated row out of the part above the baseline.
        if rows[9]:
            del rows[8]
        else:
            del rows[9]
        if rows[0]:
            del rows[squeeze(rows, (0, 7))]
        else:
            del rows[0]
        return rows
    used = [r for r in range(10) if rows[r]]
    if not used:
        return [[] for _ in range(SMALL_H)]
    while used[-1] - used[0] + 1 > SMALL_H:
        del rows[squeeze(rows, (used[0], used[-1]))]
        used = [r for r in range(len(rows)) if rows[r]]
    # Other glyphs move up one row like the letters, or only as far as the cell allows.
    shift = max(min(-1, SMALL_H - 1 - used[-1]), -used[0])
    out = [[] for _ in range(SMALL_H)]
    for r in used:
        out[r + shift] = rows[r]
    return out


def shade(code, x, y):
    return {176: x % 2 == 0 and y % 2 == 0, 177: (x + y) % 2 == 0,
            178: not (x % 2 == 0 and y % 2 == 0)}[code]


BLOCKS = {219: lambda x, y: True, 220: lambda x, y: y >= 4, 221: lambda x, y: x <= 2,
          222: lambda x, y: x >= 3, 223: lambda x, y: y <= 3}


def box_arms(name):
    """'BOX DRAWINGS DOWN SINGLE AND LEFT DOUBLE' -> {'down': 1, 'left': 2}."""
    words = name.removeprefix("BOX DRAWINGS ").split()
    weight = {"LIGHT": 1, "DOUBLE": 2}.get(words[0], 1)
    arms, part = {}, []
    for w in words + ["AND"]:
        if w != "AND":
            part.append(w)
            continue
        wt = {"SINGLE": 1, "DOUBLE": 2}.get(part[-1], weight)
        for d in part:
            for arm in {"UP": ["up"], "DOWN": ["down"], "LEFT": ["left"], "RIGHT": ["right"],
                        "VERTICAL": ["up", "down"], "HORIZONTAL": ["left", "right"]}.get(d, []):
                arms[arm] = wt
        part = []
    return arms


def box_glyph(arms):
    """Line-drawing glyph on the 6 x 8 cell (x 0..5, y 0..7). Single lines run on column
    2 and row 3 from the edge to the centre; a double line is the outline of a 3-pixel
    corridor (columns 1..3, rows 2..4) that reaches past the centre when it meets another
    double line, so corners and crossings close the way they should."""
    cx, cy = 2, 3
    dbl = lambda a: arms.get(a) == 2
    horiz_double = dbl("left") or dbl("right")
    vert_double = dbl("up") or dbl("down")
    corridors = []  # (x0, x1, y0, y1)
    if dbl("up"):
        corridors.append((cx - 1, cx + 1, 0, cy + 1 if horiz_double else cy))
    if dbl("down"):
        corridors.append((cx - 1, cx + 1, cy - 1 if horiz_double else cy, SMALL_H - 1))
    if dbl("left"):
        corridors.append((0, cx + 1 if vert_double else cx, cy - 1, cy + 1))
    if dbl("right"):
        corridors.append((cx - 1 if vert_double else cx, SMALL_W - 1, cy - 1, cy + 1))

    def inside(x, y):
        x, y = min(max(x, 0), SMALL_W - 1), min(max(y, 0), SMALL_H - 1)
        return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, x1, y0, y1 in corridors)

    pix = set()
    for y in range(SMALL_H):
        for x in range(SMALL_W):
            if inside(x, y) and not all(inside(x + dx, y + dy)
                                        for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                pix.add((x, y))
    # A single line stops at the near side of a double line that runs right through.
    through_h = dbl("left") and dbl("right")
    through_v = dbl("up") and dbl("down")
    if arms.get("up") == 1:
        pix |= {(cx, y) for y in range(0, (cy - 1 if through_h else cy) + 1)}
    if arms.get("down") == 1:
        pix |= {(cx, y) for y in range(cy + 1 if through_h else cy, SMALL_H)}
    if arms.get("left") == 1:
        pix |= {(x, cy) for x in range(0, (cx - 1 if through_v else cx) + 1)}
    if arms.get("right") == 1:
        pix |= {(x, cy) for x in range(cx + 1 if through_v else cx, SMALL_W)}
    return [[x for x in range(SMALL_W) if (x, y) in pix] for y in range(SMALL_H)]


def cell_glyph(code):
    """Shades, blocks and line drawing filling the whole 6 x 8 cell, or None."""
    name = unicodedata.name(cp437_char(code), "")
    if code in (176, 177, 178):
        test = lambda x, y: shade(code, x, y)
    elif code in BLOCKS:
        test = BLOCKS[code]
    elif name.startswith("BOX DRAWINGS"):
        return box_glyph(box_arms(name))
    else:
        return None
    return [[x for x in range(SMALL_W) if test(x, y)] for y in range(SMALL_H)]


def make_font6():
    glyphs, ascent, _ = load_bdf("6x10.pcf.gz")
    table = []
    for code in range(256):
        rows = cell_glyph(code)
        if rows is None:
            is_letter = unicodedata.category(cp437_char(code)).startswith("L")
            rows = fit_small(glyph_rows(glyphs, ascent, code, 10, 0), is_letter, ord("A") <= code <= ord("Z"))
        table.append([sum(0x80 >> (x + 1) for x in row if 0 <= x < SMALL_W) for row in rows])
    table[ord("_")] = [0] * 7 + [0x7E]
    return table


def write(path, header, decl, table, nested):
    open_, close = ("{", "}") if nested else ("", "")
    with open(os.path.join(ROOT, path), "w") as f:
        f.write(header)
        f.write(decl + " = {\n")
        for code, rows in enumerate(table):
            cells = ", ".join(f"0x{b:02X}" for b in rows)
            f.write(f"    {open_}{cells}{close},  // {code}\n")
        f.write("};\n\n}  // namespace velmora\n")


HEADER = """// Generated by tools/make_fonts.py from the public-domain X11 misc-fixed font {src}
// (Debian package xfonts-base), in code page 437 order. Do not edit by hand.
#include <cstdint>

namespace velmora {{

"""

if __name__ == "__main__":
    require_tools(["8x13.pcf.gz", "6x10.pcf.gz"])
    write("src/platform/font16_data.cpp", HEADER.format(src="8x13"),
          "extern const uint8_t kFont16[256][16];\nconst uint8_t kFont16[256][16]",
          make_font16(), nested=True)
    write("src/render/font6_data.cpp", HEADER.format(src="6x10"),
          "extern const uint8_t kFont6Bytes[256 * 8];\nconst uint8_t kFont6Bytes[256 * 8]",
          make_font6(), nested=False)
    sys.exit(0)
