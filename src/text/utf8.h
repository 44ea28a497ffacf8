// UTF-8 well-formedness, by Table 3-7 of the Unicode Standard: the one decoder the helper has.
// Pure and thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornic::utf8 {

// The length of the well-formed sequence that starts at text[at], or 0 when the byte there does
// not start one (a stray continuation byte, an overlong form, an encoded surrogate, a value above
// U+10FFFF, a sequence cut short).
constexpr std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) -> unsigned { return static_cast<unsigned char>(text[i]); };
  const auto within = [&](std::size_t i, unsigned low, unsigned high) {
    return i < text.size() && byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return within(at + 1, 0x80, 0xBF) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return within(at + 1, low, high) && within(at + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return within(at + 1, low, high) && within(at + 2, 0x80, 0xBF) && within(at + 3, 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

constexpr bool isWellFormed(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

constexpr bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A to Z lower-cased and nothing else: the whole default lower-case mapping of ASCII text.
inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Applies mapRun (std::string(std::string_view)) to each maximal well-formed run of text and
// copies every byte of an ill-formed sequence unchanged and in place. Such a byte therefore acts
// as a boundary that no mapping sees across: no mark composes or reorders over it, and it is
// neither cased nor case-ignorable.
template <class MapRun>
std::string mapWellFormedRuns(std::string_view text, MapRun&& mapRun) {
  std::string out;
  out.reserve(text.size());
  std::size_t runStart = 0;
  std::size_t at = 0;
  const auto flushRun = [&] {
    if (at > runStart) out += mapRun(text.substr(runStart, at - runStart));
  };
  while (at < text.size()) {
    const std::size_t length = sequenceLength(text, at);
    if (length > 0) {
      at += length;
      continue;
    }
    flushRun();
    out += text[at];
    runStart = ++at;
  }
  flushRun();
  return out;
}

}  // namespace vornic::utf8
