// Text services of the platform: locale-independent lower-casing and canonical (NFC)
// normalisation of UTF-8 text. ICU provides them on Linux, CoreFoundation on macOS; the build
// links the one of the system it builds for.
//
// They are free functions rather than an interface object because tag matching and transcript
// stitching are pure functions of their inputs, and these mappings are fixed by the Unicode
// Standard: there is nothing a test would want to fake.
//
// Compare texts by toNfc(toLowerDefault(text)), in that order: canonically equivalent texts give
// the same form, and the byte order of well-formed UTF-8 is the order by scalar value.
//
// - toLowerDefault: the default full lower-case mapping, with no language-specific rule (U+0130
//   becomes "i" U+0307; Final_Sigma applies). It is not case folding ("ß" stays "ß"), and its
//   result may need NFC again.
// - toNfc: Unicode Normalization Form C.
// - Ill-formed UTF-8 is never repaired or replaced: each byte of an ill-formed sequence is copied
//   unchanged and in place, and the well-formed runs around it are mapped on their own (see
//   utf8::mapWellFormedRuns). ASCII text costs a byte loop and no library call.
//
// Threads: any thread; pure and never failing.
#pragma once

#include <string>
#include <string_view>

namespace vornic {

std::string toLowerDefault(std::string_view utf8);
std::string toNfc(std::string_view utf8);

}  // namespace vornic
