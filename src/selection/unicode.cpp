#include "selection/unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace vornic {
namespace {

struct LowerRun {
  std::uint32_t first;
  std::uint32_t last;
  std::uint8_t step;
  std::int32_t delta;
};

struct LowerSpecial {
  std::uint32_t codePoint;
  std::uint32_t mapping[3];  // unused tail entries are 0
};

struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

struct CombiningRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint8_t combiningClass;
};

struct Decomposition {
  std::uint32_t codePoint;
  std::uint32_t first;
  std::uint32_t second;  // 0 for a singleton
};

struct Composition {
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t composite;
};

#include "unicode_tables.inc"

// A decoded unit is a scalar value, or kIllFormed plus the byte of an ill-formed sequence. No
// table holds values that large, so such a unit has no mapping, is not cased, not
// case-ignorable, has combining class 0 and composes with nothing.
constexpr std::uint32_t kIllFormed = 0x110000;

// Hangul syllable arithmetic (The Unicode Standard, section 3.12).
constexpr std::uint32_t kSBase = 0xAC00;
constexpr std::uint32_t kLBase = 0x1100;
constexpr std::uint32_t kVBase = 0x1161;
constexpr std::uint32_t kTBase = 0x11A7;
constexpr std::uint32_t kLCount = 19;
constexpr std::uint32_t kVCount = 21;
constexpr std::uint32_t kTCount = 28;
constexpr std::uint32_t kNCount = kVCount * kTCount;
constexpr std::uint32_t kSCount = kLCount * kNCount;

constexpr std::uint32_t kCapitalSigma = 0x03A3;
constexpr std::uint32_t kSmallSigma = 0x03C3;
constexpr std::uint32_t kFinalSigma = 0x03C2;

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Decodes the well-formed sequence at text[pos] (Table 3-7 of the standard) and moves pos past
// it; anything else yields one ill-formed unit for the byte at pos, so the bytes after it are
// decoded afresh.
std::uint32_t decodeAt(std::string_view text, std::size_t& pos) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::uint32_t lead = byteAt(pos);
  std::size_t length = 0;
  std::uint32_t value = 0;
  unsigned low = 0x80;  // range of the second byte; later ones are always 80..BF
  unsigned high = 0xBF;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    ++pos;
    return kIllFormed + lead;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (pos + i >= text.size() || byteAt(pos + i) < low || byteAt(pos + i) > high) {
      ++pos;
      return kIllFormed + lead;
    }
    value = (value << 6) | (byteAt(pos + i) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  pos += length;
  return value;
}

std::vector<std::uint32_t> decode(std::string_view text) {
  std::vector<std::uint32_t> units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) units.push_back(decodeAt(text, pos));
  return units;
}

void encode(std::uint32_t unit, std::string& out) {
  const auto put = [&](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (unit >= kIllFormed) {
    put(unit - kIllFormed);
  } else if (unit < 0x80) {
    put(unit);
  } else if (unit < 0x800) {
    put(0xC0 | (unit >> 6));
    put(0x80 | (unit & 0x3F));
  } else if (unit < 0x10000) {
    put(0xE0 | (unit >> 12));
    put(0x80 | ((unit >> 6) & 0x3F));
    put(0x80 | (unit & 0x3F));
  } else {
    put(0xF0 | (unit >> 18));
    put(0x80 | ((unit >> 12) & 0x3F));
    put(0x80 | ((unit >> 6) & 0x3F));
    put(0x80 | (unit & 0x3F));
  }
}

// The entry of a table sorted by `first` (disjoint ranges) whose range may hold unit: the last
// one that starts at or before it, or nullptr.
template <typename Entry, std::size_t size>
const Entry* lastStartingAtOrBefore(const Entry (&table)[size], std::uint32_t unit) {
  const Entry* after =
      std::upper_bound(std::begin(table), std::end(table), unit,
                       [](std::uint32_t value, const Entry& entry) { return value < entry.first; });
  return after == std::begin(table) ? nullptr : after - 1;
}

template <std::size_t size>
bool inRanges(const CodeRange (&table)[size], std::uint32_t unit) {
  const CodeRange* range = lastStartingAtOrBefore(table, unit);
  return range != nullptr && unit <= range->last;
}

std::uint32_t simpleLower(std::uint32_t unit) {
  const LowerRun* run = lastStartingAtOrBefore(kLowerRuns, unit);
  if (run == nullptr || unit > run->last || (unit - run->first) % run->step != 0) return unit;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(unit) + run->delta);
}

const LowerSpecial* specialLower(std::uint32_t unit) {
  const LowerSpecial* found = std::lower_bound(
      std::begin(kLowerSpecial), std::end(kLowerSpecial), unit,
      [](const LowerSpecial& entry, std::uint32_t value) { return entry.codePoint < value; });
  return found != std::end(kLowerSpecial) && found->codePoint == unit ? found : nullptr;
}

// Final_Sigma: a cased letter before, and no cased letter after, each side skipping
// case-ignorable characters. Case-ignorability is tested first, so a character that is both is
// skipped.
bool isFinalSigma(const std::vector<std::uint32_t>& units, std::size_t at) {
  std::size_t before = at;
  while (before > 0 && inRanges(kCaseIgnorable, units[before - 1])) --before;
  if (before == 0 || !inRanges(kCased, units[before - 1])) return false;
  std::size_t after = at + 1;
  while (after < units.size() && inRanges(kCaseIgnorable, units[after])) ++after;
  return after == units.size() || !inRanges(kCased, units[after]);
}

std::uint8_t combiningClass(std::uint32_t unit) {
  const CombiningRange* range = lastStartingAtOrBefore(kCombiningClasses, unit);
  return range != nullptr && unit <= range->last ? range->combiningClass : 0;
}

void appendDecomposed(std::uint32_t unit, std::vector<std::uint32_t>& out) {
  if (unit >= kSBase && unit < kSBase + kSCount) {
    const std::uint32_t index = unit - kSBase;
    out.push_back(kLBase + index / kNCount);
    out.push_back(kVBase + (index % kNCount) / kTCount);
    if (index % kTCount != 0) out.push_back(kTBase + index % kTCount);
    return;
  }
  const Decomposition* found = std::lower_bound(
      std::begin(kDecompositions), std::end(kDecompositions), unit,
      [](const Decomposition& entry, std::uint32_t value) { return entry.codePoint < value; });
  if (found == std::end(kDecompositions) || found->codePoint != unit) {
    out.push_back(unit);
    return;
  }
  appendDecomposed(found->first, out);
  if (found->second != 0) appendDecomposed(found->second, out);
}

// The primary composite of first and second, or 0 when there is none.
std::uint32_t compose(std::uint32_t first, std::uint32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase &&
      second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 &&
      second > kTBase && second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  const Composition* found = std::lower_bound(
      std::begin(kCompositions), std::end(kCompositions), Composition{first, second, 0},
      [](const Composition& a, const Composition& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
      });
  if (found == std::end(kCompositions) || found->first != first || found->second != second) {
    return 0;
  }
  return found->composite;
}

struct Unit {
  std::uint32_t value;
  std::uint8_t combiningClass;
};

}  // namespace

std::string toLowerDefault(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  if (isAscii(utf8)) {
    std::transform(utf8.begin(), utf8.end(), std::back_inserter(out), asciiLower);
    return out;
  }
  const std::vector<std::uint32_t> units = decode(utf8);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint32_t unit = units[i];
    if (unit < 0x80) {
      out.push_back(asciiLower(static_cast<char>(unit)));
    } else if (unit == kCapitalSigma) {
      encode(isFinalSigma(units, i) ? kFinalSigma : kSmallSigma, out);
    } else if (const LowerSpecial* special = specialLower(unit)) {
      for (std::uint32_t mapped : special->mapping) {
        if (mapped != 0) encode(mapped, out);
      }
    } else {
      encode(simpleLower(unit), out);
    }
  }
  return out;
}

std::string toNfc(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);

  std::vector<std::uint32_t> decomposed;
  decomposed.reserve(utf8.size());
  for (std::uint32_t unit : decode(utf8)) appendDecomposed(unit, decomposed);

  std::vector<Unit> units;
  units.reserve(decomposed.size());
  for (std::uint32_t value : decomposed) units.push_back({value, combiningClass(value)});

  // Canonical ordering: each run of non-starters sorted by class, keeping the order within a
  // class.
  for (auto run = units.begin(); run != units.end();) {
    if (run->combiningClass == 0) {
      ++run;
      continue;
    }
    auto end = std::find_if(run, units.end(), [](const Unit& u) { return u.combiningClass == 0; });
    std::stable_sort(
        run, end, [](const Unit& a, const Unit& b) { return a.combiningClass < b.combiningClass; });
    run = end;
  }

  // Canonical composition: each unit joins the last starter unless something between them is a
  // starter or has a class at least its own. Non-starters before the first starter stay.
  std::size_t written = 0;
  std::size_t starter = 0;
  bool haveStarter = false;
  std::uint8_t lastClass = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit unit = units[i];
    const bool adjacent = haveStarter && written == starter + 1;
    if (haveStarter && (adjacent || lastClass < unit.combiningClass)) {
      if (std::uint32_t composite = compose(units[starter].value, unit.value)) {
        units[starter].value = composite;
        continue;
      }
    }
    if (unit.combiningClass == 0) {
      haveStarter = true;
      starter = written;
    }
    lastClass = unit.combiningClass;
    units[written++] = unit;
  }
  units.resize(written);

  std::string out;
  out.reserve(utf8.size());
  for (const Unit& unit : units) encode(unit.value, out);
  return out;
}

bool isWellFormedUtf8(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (decodeAt(utf8, pos) >= kIllFormed) return false;
  }
  return true;
}

}  // namespace vornic
