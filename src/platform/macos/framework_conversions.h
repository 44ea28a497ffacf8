// The values that the macOS backend reads from Apple's objects, turned into the helper's neutral
// types. Plain C++ with no framework in sight, so that every system builds and tests them: the
// Objective-C++ files only read the properties and hand them here.
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/speech_service.h"

namespace vornic {

// Text from a UTF-8 C string that a framework may withhold (NSString's UTF8String may be NULL):
// none reads as the empty text.
std::string textOf(const char* utf8);

// An NSError as the session sees it: its domain and code exactly as the framework gave them, so
// that the error mapping meets the framework's own domains.
PlatformError platformErrorOf(const char* domain, std::int64_t code);

// A result from what SFSpeechRecognitionResult holds: bestTranscription's formattedString and
// segments (timestamp and duration each), whether speechRecognitionMetadata is present, isFinal.
RecognitionResult recognitionResultOf(const char* formattedString,
                                      std::vector<TranscriptionSegment> segments, bool hasMetadata,
                                      bool isFinal);

// The nanoseconds that dispatch_time adds for a delay in seconds. A delay that is not positive
// (NaN included) runs at once; one beyond the range waits as long as the range allows, since the
// cast of such a double would be undefined.
std::int64_t delayNanosecondsOf(double seconds);

// The language and region of an NSLocale identifier (language[_Script][_REGION][_VARIANT]
// [@keywords]), as "language_REGION", or the language alone when it names no region: the current
// locale's identifier may carry keywords (a region for formats, a calendar), a script or a
// variant, none of which names a recogniser. Empty for a withheld identifier.
std::string languageAndRegionOf(const char* identifier);

// The first of identifiers that equals wanted byte for byte. The speech service finds the NSLocale
// object of the entry that tag matching chose this way, by the identifier it reported for it.
std::optional<std::size_t> indexOfIdentifier(const std::vector<std::string>& identifiers,
                                             std::string_view wanted);

}  // namespace vornic
