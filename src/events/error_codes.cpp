#include "events/error_codes.h"

#include <array>
#include <string_view>

#include "platform/offline_speech_errors.h"

namespace vornic {

namespace {

struct Row {
  std::string_view domain;
  std::int64_t code;
  std::string_view webSpeechCode;
};

constexpr std::string_view assistantDomain = "kAFAssistantErrorDomain";
constexpr std::string_view localSpeechDomain = "kLSRErrorDomain";
constexpr std::string_view speechFrameworkDomain = "SFSpeechErrorDomain";  // macOS 14 on

// A row matches on both domain (exact, case-sensitive) and code. The meanings are Apple's, from
// the documentation of SFSpeechRecognitionTask's error and of SFSpeechError.Code.
constexpr std::array rows{
    Row{assistantDomain, 1110, "no-speech"},
    Row{assistantDomain, 216, "aborted"},
    Row{assistantDomain, 209, "aborted"},
    Row{localSpeechDomain, 301, "aborted"},
    Row{assistantDomain, 1700, "service-not-allowed"},
    Row{localSpeechDomain, 201, "service-not-allowed"},
    // The connection to the speech process was invalidated, or interrupted: the system cut the
    // recognition off.
    Row{assistantDomain, 1101, "aborted"},
    Row{assistantDomain, 1107, "aborted"},
    // The recogniser failed to initialise: the service is not there for this request.
    Row{localSpeechDomain, 300, "service-not-allowed"},
    // The language's assets are not installed on this Mac.
    Row{localSpeechDomain, 102, "language-not-supported"},
    // The audio source could not be read.
    Row{speechFrameworkDomain, 2, "audio-capture"},
    // The offline recogniser used on Linux.
    Row{offlineSpeech::errorDomain, offlineSpeech::noSpeechError, "no-speech"},
    Row{offlineSpeech::errorDomain, offlineSpeech::modelUnavailableError, "service-not-allowed"},
};

}  // namespace

std::string webSpeechCode(const PlatformError& error, StandardError& diagnostics) {
  for (const Row& row : rows) {
    if (row.domain == error.domain && row.code == error.code) return std::string(row.webSpeechCode);
  }
  diagnostics.write(error.domain + " " + std::to_string(error.code) + "\n");
  return "network";
}

}  // namespace vornic
