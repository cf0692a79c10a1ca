#!/usr/bin/env python3
"""Writes src/index/PinyinTable.inc: the first pinyin letter of every GB2312 Chinese
character, by GB2312 row (0xB0-0xF7) and column (0xA1-0xFE).

Sources: the Unihan database (kGB0 for the GB2312 code, kMandarin for the readings), as
Debian's unicode-data package installs it in /usr/share/unicode/ (bz2 files), or a
Unihan.zip / unpacked Unihan_*.txt files given with --unihan.

Level 1 (rows 0xB0-0xD7) is ordered by pinyin, so its letters form consecutive blocks.
The block boundaries are taken from the level-1 readings in order: the non-decreasing
letter sequence that disagrees with the fewest first readings. A polyphone filed under
another reading therefore gets the letter of the block it stands in. Level 2 (rows
0xD8-0xF7) is ordered by radical; each character gets the first letter of its first
kMandarin reading.

Usage: make_pinyin_table.py [--unihan PATH] [--output FILE]
"""

import argparse
import bz2
import io
import os
import sys
import unicodedata
import zipfile

LETTERS = "abcdefghijklmnopqrstuvwxyz"
FIRST_ROW, LAST_ROW = 0xB0, 0xF7
LEVEL1_LAST_ROW = 0xD7
LEVEL1_LAST_CODE = 0xD7F9

# The first character of each letter block of level 1, as printed in the standard's own
# table; the derivation must reproduce them.
EXPECTED_LEVEL1_STARTS = {
    "a": 0xB0A1, "b": 0xB0C5, "c": 0xB2C1, "d": 0xB4EE, "e": 0xB6EA, "f": 0xB7A2,
    "g": 0xB8C1, "h": 0xB9FE, "j": 0xBBF7, "k": 0xBFA6, "l": 0xC0AC, "m": 0xC2E8,
    "n": 0xC4C3, "o": 0xC5B6, "p": 0xC5BE, "q": 0xC6DA, "r": 0xC8BB, "s": 0xC8F6,
    "t": 0xCBFA, "w": 0xCDDA, "x": 0xCEF4, "y": 0xD1B9, "z": 0xD4D1,
}


def unihan_lines(source, wanted):
    """Yields the lines of the Unihan files whose names contain one of `wanted`."""
    if source and source.endswith(".zip"):
        with zipfile.ZipFile(source) as archive:
            for name in archive.namelist():
                if any(w in name for w in wanted):
                    with archive.open(name) as f:
                        yield from io.TextIOWrapper(f, encoding="utf-8")
        return
    folder = source or "/usr/share/unicode"
    for name in sorted(os.listdir(folder)):
        if not name.startswith("Unihan") or not any(w in name for w in wanted):
            continue
        path = os.path.join(folder, name)
        opener = bz2.open if name.endswith(".bz2") else open
        with opener(path, "rt", encoding="utf-8") as f:
            yield from f


def read_unihan(source):
    gb_code = {}  # GB2312 code (two bytes as an int) -> code point
    mandarin = {}  # code point -> first reading
    for line in unihan_lines(source, ("OtherMappings", "Readings")):
        if line.startswith("#") or "\t" not in line:
            continue
        cp, field, value = line.rstrip("\n").split("\t", 2)
        if field == "kGB0":
            row, col = int(value[:2]), int(value[2:])
            gb_code[((row + 0xA0) << 8) | (col + 0xA0)] = int(cp[2:], 16)
        elif field == "kMandarin":
            mandarin[int(cp[2:], 16)] = value.split()[0]
    return gb_code, mandarin


def first_letter(reading):
    """First letter of a reading with tone marks: 'ān' -> 'a', 'ǹg' -> 'n'."""
    for ch in unicodedata.normalize("NFD", reading).lower():
        if ch in LETTERS:
            return ch
    return None


def monotonic_letters(observed):
    """Non-decreasing letters (indices into LETTERS) with the fewest disagreements with
    `observed` (None counts as agreeing with anything)."""
    n, k = len(observed), len(LETTERS)
    inf = float("inf")
    cost = [0] * k
    back = []
    for obs in observed:
        best, best_at, prev_best = [0] * k, [0] * k, (inf, 0)
        for letter in range(k):
            if cost[letter] < prev_best[0]:
                prev_best = (cost[letter], letter)
            best[letter] = prev_best[0] + (0 if obs is None or obs == letter else 1)
            best_at[letter] = prev_best[1]
        back.append(best_at)
        cost = best
    letter = min(range(k), key=lambda x: cost[x])
    result = [0] * n
    for i in range(n - 1, -1, -1):
        result[i] = letter
        letter = back[i][letter]
    return result


def build(source):
    gb_code, mandarin = read_unihan(source)
    letters = {}

    level1 = [c for c in sorted(gb_code) if c <= LEVEL1_LAST_CODE and (c >> 8) >= FIRST_ROW]
    observed = []
    for code in level1:
        letter = first_letter(mandarin.get(gb_code[code], ""))
        observed.append(LETTERS.index(letter) if letter else None)
    fitted = monotonic_letters(observed)
    disagreements = []
    for code, obs, fit in zip(level1, observed, fitted):
        letters[code] = LETTERS[fit]
        if obs is not None and obs != fit:
            disagreements.append(code)

    starts = {}
    for code in level1:
        starts.setdefault(letters[code], code)
    if starts != EXPECTED_LEVEL1_STARTS:
        sys.exit(f"level-1 letter blocks do not match the standard: {starts}")

    missing = []
    for code, cp in gb_code.items():
        if (code >> 8) <= LEVEL1_LAST_ROW or (code >> 8) > LAST_ROW:
            continue
        letter = first_letter(mandarin.get(cp, ""))
        if letter:
            letters[code] = letter
        else:
            missing.append(code)
    return letters, disagreements, missing, gb_code


def write_table(letters, out):
    out.write("// Generated by tools/pinyin/make_pinyin_table.py from the Unihan database; do not\n")
    out.write("// edit. First pinyin letter of each GB2312 Chinese character: one string per row\n")
    out.write("// 0xB0-0xF7, one letter per column 0xA1-0xFE, ' ' where the code holds no\n")
    out.write("// character or no reading is known.\n")
    out.write("inline constexpr int kPinyinFirstRow = 0xB0;\n")
    out.write("inline constexpr int kPinyinLastRow = 0xF7;\n")
    out.write("inline constexpr char kPinyinRows[kPinyinLastRow - kPinyinFirstRow + 1][95] = {\n")
    for row in range(FIRST_ROW, LAST_ROW + 1):
        text = "".join(letters.get((row << 8) | col, " ") for col in range(0xA1, 0xFF))
        out.write(f'    "{text}", // {row:02X}\n')
    out.write("};\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", help="Unihan.zip or a folder of Unihan_*.txt[.bz2]")
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                               "src", "index", "PinyinTable.inc")
    parser.add_argument("--output", default=os.path.normpath(default_out))
    args = parser.parse_args()

    letters, disagreements, missing, gb_code = build(args.unihan)
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        write_table(letters, out)
    print(f"wrote {args.output}: {len(letters)} characters", file=sys.stderr)
    print(f"level 1 filed under another reading than Unihan's first: "
          + "".join(chr(gb_code[c]) for c in disagreements), file=sys.stderr)
    if missing:
        print("level 2 without a reading: " + "".join(chr(gb_code[c]) for c in missing),
              file=sys.stderr)


if __name__ == "__main__":
    main()
