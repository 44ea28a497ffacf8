/*
 * Reduces a locale identifier to language and region by splitting it into pieces and testing their
 * shape, and finds an identifier's index by exact comparison.
 */
#include "platform/macos/locale_identifiers.h"

#include <algorithm>
#include <cctype>

namespace vornic {

namespace {

bool allOf(std::string_view piece, std::size_t length, int (*test)(int)) {
  if (piece.size() != length) return false;
  for (const char c : piece) {
    // The cast matters: isalpha and isdigit are undefined for negative values, which a plain char
    // may hold.
    if (!test(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::string languageAndRegionOf(const char* identifier) {
  std::string_view rest = identifier == nullptr ? std::string_view() : identifier;
  rest = rest.substr(0, rest.find('@'));  // keywords
  std::vector<std::string_view> pieces;
  while (!rest.empty()) {
    const std::size_t stop = std::min(rest.find_first_of("_-"), rest.size());
    if (stop > 0) pieces.push_back(rest.substr(0, stop));
    // Skips the separator too, clamped so that the last piece leaves rest empty and ends the loop.
    rest.remove_prefix(std::min(stop + 1, rest.size()));
  }
  if (pieces.empty()) return {};
  std::string result(pieces[0]);
  std::size_t next = 1;
  // "zh-Hant_TW" splits into zh, Hant and TW; the four-letter piece is passed over, giving
  // "zh_TW". A three-digit region works too: "es_419" stays "es_419".
  if (next < pieces.size() && allOf(pieces[next], 4, isalpha)) ++next;  // script
  if (next < pieces.size() &&
      (allOf(pieces[next], 2, isalpha) || allOf(pieces[next], 3, isdigit))) {
    result += "_";
    result += pieces[next];
  }
  return result;
}

std::optional<std::size_t> indexOfIdentifier(const std::vector<std::string>& identifiers,
                                             std::string_view wanted) {
  const auto found = std::find(identifiers.begin(), identifiers.end(), wanted);
  if (found == identifiers.end()) return std::nullopt;
  return static_cast<std::size_t>(found - identifiers.begin());
}

}  // namespace vornic
