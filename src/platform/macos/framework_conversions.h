// The values that the macOS backend reads from Apple's objects, turned into the helper's neutral
// types. Plain C++ with no framework in sight, so that every system builds and tests them: the
// Objective-C++ files only read the properties and hand them here.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace vornic
