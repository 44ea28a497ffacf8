// Locale-independent Unicode text rules for comparing language tags: default
// lower-casing and canonical (NFC) normalisation of UTF-8 text, without ICU.
//
// Compare texts by their form toNfc(toLowerDefault(text)), in that order: canonically
// equivalent texts give the same form, two forms are canonically equivalent exactly when their
// bytes are equal, and the byte order of well-formed UTF-8 is the order by Unicode scalar value.
//
// What is guaranteed, for Unicode 14.0.0 (the tables in unicode_tables.inc, generated from
// Python's unicodedata by scripts/gen-unicode-tables.py):
//
// - toLowerDefault applies the default full lower-case mapping: the simple mappings of
//   UnicodeData.txt, the unconditional multi-character mappings of SpecialCasing.txt (U+0130
//   becomes "i" U+0307) and the one context-dependent rule that is not language-specific,
//   Final_Sigma: U+03A3 becomes U+03C2 when a cased letter precedes it and none follows it,
//   case-ignorable characters skipped both ways (a character that is both cased and
//   case-ignorable is skipped, as CPython and ICU do). It matches Python's str.lower() on
//   well-formed input.
//   Not done: language-sensitive mappings (Turkish, Azeri, Lithuanian), case folding (so "ß"
//   stays "ß"), any normalisation of the result; lower-casing can leave NFC text un-normalised.
// - toNfc applies Unicode Normalization Form C (UAX #15): full canonical decomposition,
//   canonical ordering by combining class, canonical composition with the composition
//   exclusions, Hangul syllables decomposed and composed by arithmetic. It matches Python's
//   unicodedata.normalize("NFC") for well-formed input. Not done: compatibility (NFKC)
//   mappings, the stream-safe limit on combining sequences (memory grows linearly with them).
// - Code points unassigned in that version have no mapping and combining class 0, so they pass
//   through unchanged and block reordering, as the standard prescribes.
// - Ill-formed UTF-8 (stray continuation bytes, overlong forms, encoded surrogates, values
//   above U+10FFFF, truncated sequences) is never repaired or replaced: every byte of an
//   ill-formed sequence is copied to the output unchanged and in place. Such a byte is neither
//   cased nor case-ignorable and acts as a starter that nothing composes with, so no mark is
//   reordered or composed across it. Comparisons therefore stay byte-exact there. The
//   well-formed text around it is mapped as usual.
// - ASCII-only input costs a byte loop (a check, then the copy) and no table look-up: its
//   lower-case form maps only A to Z, and it is already in NFC.
// - Both functions are pure, thread-safe and idempotent, and never fail.
#pragma once

#include <string>
#include <string_view>

namespace vornic {

// The default full lower-case form of utf8, as described above.
std::string toLowerDefault(std::string_view utf8);

// The NFC form of utf8, as described above.
std::string toNfc(std::string_view utf8);

// Whether utf8 holds no ill-formed sequence, by the same decoder as above.
bool isWellFormedUtf8(std::string_view utf8);

}  // namespace vornic
