#!/usr/bin/env python3
"""Generates the Unicode tables behind src/selection/unicode.cpp.

The tables come from the running Python's `unicodedata` module, so the Unicode
version is the one that Python ships (printed into the output). Regenerate from
the repository root with:

    python3 scripts/gen-unicode-tables.py

That rewrites src/selection/unicode_tables.inc and the cross-check cases in
tests/unicode_test_cases.inc; check both in together. The cases hold expected
outputs computed by CPython's own str.lower() and unicodedata.normalize(), an
implementation independent of our C++ code, so the unit test compares the two.

Python exposes no Cased or Case_Ignorable property. Both are recovered by
probing str.lower() around U+03A3, whose final-sigma rule reads exactly those
two properties; a character that is case-ignorable is recorded only as such,
because the final-sigma scan tests case-ignorability first (as CPython and ICU
do), so its casedness never matters.
"""

import os
import random
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(ROOT, "src", "selection", "unicode_tables.inc")
CASES = os.path.join(ROOT, "tests", "unicode_test_cases.inc")

MAX_CP = 0x110000
SBASE, SCOUNT = 0xAC00, 11172


def scalarValues():
    return (cp for cp in range(MAX_CP) if not 0xD800 <= cp <= 0xDFFF)


def canonicalDecomposition(cp):
    """The one-level canonical decomposition of cp as a list, or None."""
    d = unicodedata.decomposition(chr(cp))
    if not d or d.startswith("<"):
        return None
    return [int(x, 16) for x in d.split()]


# --- Lower-casing -----------------------------------------------------------


def lowerMappings():
    single, special = {}, {}
    for cp in scalarValues():
        lower = chr(cp).lower()  # a lone character: no final-sigma context
        if lower == chr(cp):
            continue
        if len(lower) == 1:
            single[cp] = ord(lower)
        else:
            special[cp] = [ord(ch) for ch in lower]
    return single, special


def lowerRanges(single):
    """Runs of code points, every `step`-th one mapped by the same offset.

    A run never spans a code point that has a mapping of its own, so the runs'
    intervals are disjoint and a binary search on their first element works.
    """
    ranges = []
    cps = sorted(single)
    i = 0
    while i < len(cps):
        first = cps[i]
        delta = single[first] - first
        last, step = first, 1
        if i + 1 < len(cps) and single[cps[i + 1]] - cps[i + 1] == delta:
            gap = cps[i + 1] - first
            if gap in (1, 2):
                step = gap
        j = i + 1
        while (j < len(cps) and cps[j] == last + step
               and single[cps[j]] - cps[j] == delta):
            last = cps[j]
            j += 1
        ranges.append((first, last, step, delta))
        i = j
    # Check the compression against the plain mapping.
    rebuilt = {}
    for first, last, step, delta in ranges:
        for cp in range(first, last + 1):
            if (cp - first) % step == 0:
                rebuilt[cp] = cp + delta
            else:
                assert cp not in single, hex(cp)
    assert rebuilt == single
    return ranges


def sigmaContextProperties():
    """Case_Ignorable, and Cased for characters that are not case-ignorable."""
    ignorable, cased = [], []
    for cp in scalarValues():
        ch = chr(cp)
        afterCased = (ch + "\u03a3").lower()[-1] == "\u03c2"
        betweenCasedAndSigma = ("A" + ch + "\u03a3").lower()[-1] == "\u03c2"
        afterSigma = ("A\u03a3" + ch).lower()[1] == "\u03c2"
        probe = (afterCased, betweenCasedAndSigma, afterSigma)
        assert probe in ((False, False, True), (True, True, False),
                         (False, True, True)), hex(cp)
        if probe == (False, True, True):
            ignorable.append(cp)
        elif afterCased:
            cased.append(cp)
    # Sanity: the general categories that define these properties agree.
    ignorableSet = set(ignorable)
    for cp in scalarValues():
        cat = unicodedata.category(chr(cp))
        if cat in ("Mn", "Me", "Cf", "Lm", "Sk"):
            assert cp in ignorableSet, hex(cp)
        if cat in ("Lu", "Ll", "Lt"):
            assert cp in ignorableSet or cp in cased, hex(cp)
    return toRanges(ignorable), toRanges(cased)


def toRanges(cps):
    ranges = []
    for cp in cps:
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


# --- Normalisation ----------------------------------------------------------


def combiningClassRanges():
    ranges = []
    for cp in scalarValues():
        ccc = unicodedata.combining(chr(cp))
        if not ccc:
            continue
        if ranges and ranges[-1][1] == cp - 1 and ranges[-1][2] == ccc:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp, ccc])
    return ranges


def decompositions():
    table = []
    for cp in scalarValues():
        if SBASE <= cp < SBASE + SCOUNT:
            continue  # Hangul syllables are decomposed by arithmetic
        parts = canonicalDecomposition(cp)
        if parts is None:
            continue
        assert len(parts) in (1, 2), hex(cp)
        table.append((cp, parts[0], parts[1] if len(parts) == 2 else 0))
    return table


def compositions(decomp):
    """Primary composites: pairs that NFC puts back together.

    A pair decomposition whose character NFC does not reproduce is a
    composition exclusion (the listed exclusions and the non-starter
    decompositions); leaving it out is what excludes it.
    """
    pairs = []
    for cp, first, second in decomp:
        if second and unicodedata.normalize("NFC", chr(cp)) == chr(cp):
            pairs.append((first, second, cp))
    pairs.sort()
    return pairs


# --- Output -----------------------------------------------------------------


def emitArray(out, decl, rows, perLine):
    out.append(decl + " = {")
    for i in range(0, len(rows), perLine):
        out.append("    " + " ".join(r + "," for r in rows[i:i + perLine]))
    out.append("};")
    out.append("")


def hexCp(cp):
    return "0x%04X" % cp


def writeTables():
    single, special = lowerMappings()
    lranges = lowerRanges(single)
    ignorable, cased = sigmaContextProperties()
    ccc = combiningClassRanges()
    decomp = decompositions()
    comp = compositions(decomp)
    assert all(len(v) <= 3 for v in special.values())

    out = [
        "// Generated by scripts/gen-unicode-tables.py from Unicode %s (Python %s unicodedata)."
        % (unicodedata.unidata_version, sys.version.split()[0]),
        "// Do not edit; regenerate with: python3 scripts/gen-unicode-tables.py",
        "// Included by unicode.cpp only, inside its anonymous namespace.",
        "// clang-format off",
        "",
        "// Lower-case mappings to one code point, as runs {first, last, step, delta}:",
        "// every step-th code point from first to last maps to itself plus delta.",
    ]
    emitArray(out, "constexpr LowerRun kLowerRuns[]",
              ["{%s, %s, %d, %d}" % (hexCp(a), hexCp(b), s, d) for a, b, s, d in lranges], 3)
    out.append("// Unconditional lower-case mappings to more than one code point.")
    emitArray(out, "constexpr LowerSpecial kLowerSpecial[]",
              ["{%s, {%s}}" % (hexCp(cp), ", ".join(hexCp(x) for x in v))
               for cp, v in sorted(special.items())], 2)
    out.append("// Case_Ignorable, for the final-sigma context.")
    emitArray(out, "constexpr CodeRange kCaseIgnorable[]",
              ["{%s, %s}" % (hexCp(a), hexCp(b)) for a, b in ignorable], 5)
    out.append("// Cased and not Case_Ignorable, for the final-sigma context.")
    emitArray(out, "constexpr CodeRange kCased[]",
              ["{%s, %s}" % (hexCp(a), hexCp(b)) for a, b in cased], 5)
    out.append("// Non-zero canonical combining classes as {first, last, class}.")
    emitArray(out, "constexpr CombiningRange kCombiningClasses[]",
              ["{%s, %s, %d}" % (hexCp(a), hexCp(b), c) for a, b, c in ccc], 4)
    out.append("// One level of canonical decomposition {code point, first, second or 0},")
    out.append("// Hangul syllables excepted.")
    emitArray(out, "constexpr Decomposition kDecompositions[]",
              ["{%s, %s, %s}" % (hexCp(a), hexCp(b), hexCp(c)) for a, b, c in decomp], 4)
    out.append("// Primary composites {first, second, composite}, sorted by the pair;")
    out.append("// composition exclusions are absent. Hangul syllables excepted.")
    emitArray(out, "constexpr Composition kCompositions[]",
              ["{%s, %s, %s}" % (hexCp(a), hexCp(b), hexCp(c)) for a, b, c in comp], 4)
    with open(TABLES, "w", encoding="ascii") as f:
        f.write("\n".join(out).rstrip("\n") + "\n")
    return decomp


# --- Cross-check cases for tests/unicode_test.cpp ---------------------------


def cString(text):
    """A C string literal of text's UTF-8 bytes; octal escapes end after three digits."""
    parts = []
    for b in text.encode("utf-8"):
        ch = chr(b)
        if ch in '"\\?':
            parts.append("\\" + ch)
        elif 0x20 <= b < 0x7F:
            parts.append(ch)
        else:
            parts.append("\\%03o" % b)
    return '"' + "".join(parts) + '"'


def writeCases(decomp):
    rng = random.Random(20240514)
    singles = set()
    # Every multi-character lower-case mapping, and a spread of simple ones
    # across scripts, including four-byte ones.
    single, special = lowerMappings()
    singles.update(special)
    singles.update(rng.sample(sorted(single), 90))
    singles.update([0x00DF, 0x1E9E, 0x0131, 0x212A, 0x2126, 0x03A3, 0x03C2, 0x10400,
                    0x1E900, 0x13A0, 0x10A0, 0x1C90, 0x01C5, 0x0345])
    # Every composition exclusion that decomposes to a pair, and a sample of
    # singletons.
    for cp, first, second in decomp:
        if second and unicodedata.normalize("NFC", chr(cp)) != chr(cp):
            singles.add(cp)
    singletonCps = sorted(cp for cp, first, second in decomp if not second)
    singles.update(rng.sample(singletonCps, 25))
    singles.update([0x212B, 0x2126, 0x212A, 0x0340, 0x0341, 0x0343, 0x0374, 0x037E])

    texts = [chr(cp) for cp in sorted(singles)]
    # Primary composites given decomposed, so that composition is exercised.
    composites = sorted(cp for cp, first, second in decomp
                        if second and unicodedata.normalize("NFC", chr(cp)) == chr(cp))
    texts += [unicodedata.normalize("NFD", chr(cp)) for cp in rng.sample(composites, 80)]
    # Hangul: syllables as jamo, LV followed by T, and sequences that do not compose.
    for cp in rng.sample(range(SBASE, SBASE + SCOUNT), 12):
        texts.append(unicodedata.normalize("NFD", chr(cp)))
    texts += ["\uac00\u11a8", "\u1100\u1100\u1161", "\u1100\u0301\u1161", "\uac01\u11a8",
              "\u1112\u1161\u11ab\u1100\u1173\u11af", "\u115f\u1161", "\u11a7"]
    # Random mixtures: marks of many classes in every order, final-sigma
    # contexts, exclusions, singletons, scripts with and without case.
    pool = (list("AaZz-_09 .'") + ["\u00c9", "\u00e9", "\u00df", "\u0130", "\u0131",
            "\u03a3", "\u03c3", "\u03c2", "\u0391", "\u0399", "\u0345", "\u02b0", "\u00ad",
            "\u2019", "\u0301", "\u0300", "\u0323", "\u031b", "\u0308", "\u0327", "\u0328",
            "\u05b0", "\u0655", "\u093c", "\u0915", "\u0958", "\u0410", "\u0439", "\u0418",
            "\u0306", "\u1100", "\u1161", "\u11a8", "\uac00", "\u212b", "\u2126", "\u0344",
            "\u0f73", "\u0f71", "\u0f72", "\u0f80", "\U0001d15e", "\U00010400",
            "\U0001d165", "\U0001d16e", "\u3099", "\u304b", "\u0041", "\u030a", "\u1e9b",
            "\u1ee0", "\u01d5", "\u1fb3", "\u1fbc", "\u0386", "\u1e0a", "\u0326", "\u00c5"])
    for _ in range(120):
        texts.append("".join(rng.choice(pool) for _ in range(rng.randint(1, 9))))

    seen, rows = set(), []
    for text in texts:
        if text in seen:
            continue
        seen.add(text)
        rows.append("    {%s, %s, %s},  // %s" % (
            cString(text), cString(text.lower()), cString(unicodedata.normalize("NFC", text)),
            " ".join("%04X" % ord(ch) for ch in text)))
    out = [
        "// Generated by scripts/gen-unicode-tables.py from Unicode %s (Python %s):"
        % (unicodedata.unidata_version, sys.version.split()[0]),
        "// {input, str.lower(), unicodedata.normalize(\"NFC\")}, then the input's code points.",
        "// Do not edit; regenerate with: python3 scripts/gen-unicode-tables.py",
        "// clang-format off",
    ] + rows
    with open(CASES, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


def main():
    decomp = writeTables()
    writeCases(decomp)
    print("Unicode %s: wrote %s and %s" % (unicodedata.unidata_version,
                                           os.path.relpath(TABLES, ROOT),
                                           os.path.relpath(CASES, ROOT)))


if __name__ == "__main__":
    main()
