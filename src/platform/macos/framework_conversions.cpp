/*
 * Builds the neutral error and result values from plain arguments, passing each C string through
 * textOf so that a null one becomes empty text.
 */
#include "platform/macos/framework_conversions.h"

#include <utility>

namespace vornic {

// The null test comes first because constructing std::string from a null pointer is undefined.
std::string textOf(const char* utf8) { return utf8 == nullptr ? std::string() : std::string(utf8); }

PlatformError platformErrorOf(const char* domain, std::int64_t code) {
  return PlatformError{textOf(domain), code};
}

RecognitionResult recognitionResultOf(const char* formattedString,
                                      std::vector<TranscriptionSegment> segments, bool hasMetadata,
                                      bool isFinal) {
  RecognitionResult result;
  result.bestTranscription.formattedString = textOf(formattedString);
  // The vector was taken by value, so its elements move on without another copy.
  result.bestTranscription.segments = std::move(segments);
  result.hasSpeechRecognitionMetadata = hasMetadata;
  result.isFinal = isFinal;
  return result;
}

}  // namespace vornic
