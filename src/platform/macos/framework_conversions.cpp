#include "platform/macos/framework_conversions.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace vornic {

std::string textOf(const char* utf8) { return utf8 == nullptr ? std::string() : std::string(utf8); }

PlatformError platformErrorOf(const char* domain, std::int64_t code) {
  return PlatformError{textOf(domain), code};
}

RecognitionResult recognitionResultOf(const char* formattedString,
                                      std::vector<TranscriptionSegment> segments, bool hasMetadata,
                                      bool isFinal) {
  RecognitionResult result;
  result.bestTranscription.formattedString = textOf(formattedString);
  result.bestTranscription.segments = std::move(segments);
  result.hasSpeechRecognitionMetadata = hasMetadata;
  result.isFinal = isFinal;
  return result;
}

std::int64_t delayNanosecondsOf(double seconds) {
  if (!(seconds > 0)) return 0;
  const double nanoseconds = seconds * 1e9;
  // 2^63, the first double past the int64 range.
  if (nanoseconds >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(nanoseconds);
}

namespace {

bool allOf(std::string_view piece, std::size_t length, int (*test)(int)) {
  if (piece.size() != length) return false;
  for (const char c : piece) {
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
    rest.remove_prefix(std::min(stop + 1, rest.size()));
  }
  if (pieces.empty()) return {};
  std::string result(pieces[0]);
  std::size_t next = 1;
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
