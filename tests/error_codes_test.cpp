#include "events/error_codes.h"

#include <gtest/gtest.h>

#include <cctype>

#include "fakes/fake_platform.h"
#include "platform/offline_speech_errors.h"

namespace vornic {
namespace {

const std::string assistant = "kAFAssistantErrorDomain";
const std::string lsr = "kLSRErrorDomain";
const std::string speechFramework = "SFSpeechErrorDomain";  // macOS 14 on
const std::string offline(offlineSpeech::errorDomain);

// The platform errors that have a meaning of their own, by the code the host gets for them.
// Apple describes the Speech framework's codes in the documentation of SFSpeechRecognitionTask's
// error property (kLSRErrorDomain 102 "Assets are not installed", 300 "Failed to initialize
// recognizer"; kAFAssistantErrorDomain 1101 and 1107, the connection to the speech process
// invalidated or interrupted) and of SFSpeechError.Code (2, audioReadFailed: "The audio source
// could not be read"). Its 203, "Failure occurred during speech recognition", names no cause, so
// it stays "network", with its diagnostic line.
const std::vector<std::pair<std::string, std::vector<PlatformError>>> meaningful{
    {"no-speech", {{assistant, 1110}, {offline, offlineSpeech::noSpeechError}}},
    {"aborted",
     {{assistant, 216}, {assistant, 209}, {lsr, 301}, {assistant, 1101}, {assistant, 1107}}},
    {"service-not-allowed",
     {{assistant, 1700}, {lsr, 201}, {lsr, 300}, {offline, offlineSpeech::modelUnavailableError}}},
    {"language-not-supported", {{lsr, 102}}},
    {"audio-capture", {{speechFramework, 2}}},
};

TEST(WebSpeechCode, ErrorsWithAMeaningOfTheirOwnGetTheirCodeAndNoDiagnostic) {
  for (const auto& [code, errors] : meaningful) {
    for (const PlatformError& error : errors) {
      fakes::FakeStandardError err;
      EXPECT_EQ(webSpeechCode(error, err), code) << error.domain << " " << error.code;
      EXPECT_TRUE(err.writes().empty());
    }
  }
}

// Everything else is "network", with the error's domain and code on standard error in one
// write. A pair matches only whole: each meaningful pair with its domain or code changed in any
// way is just another error.
TEST(WebSpeechCode, EveryOtherErrorIsNetworkWithItsDomainAndCodeInOneLine) {
  std::vector<PlatformError> others{
      {"NSURLErrorDomain", -1009}, {"", 0},         {assistant, 203},
      {speechFramework, 1},        {offline, 1110}, {offline, offlineSpeech::decoderFailedError}};
  for (const auto& [code, errors] : meaningful) {
    for (const PlatformError& error : errors) {
      std::string lowered;
      for (const char c : error.domain) lowered += static_cast<char>(std::tolower(c));
      // The same code in every other domain.
      for (const std::string& domain : {assistant, lsr, speechFramework, offline}) {
        if (domain != error.domain) others.push_back({domain, error.code});
      }
      others.push_back({lowered, error.code});
      others.push_back({error.domain + " ", error.code});
      others.push_back({error.domain, -error.code});
      others.push_back({error.domain, error.code + 1});
    }
  }
  for (const PlatformError& error : others) {
    bool meaningfulPair = false;
    for (const auto& [code, errors] : meaningful) {
      for (const PlatformError& listed : errors) {
        meaningfulPair |= listed.domain == error.domain && listed.code == error.code;
      }
    }
    if (meaningfulPair) continue;  // a changed code that lands on another listed one
    fakes::FakeStandardError err;
    EXPECT_EQ(webSpeechCode(error, err), "network") << error.domain << " " << error.code;
    EXPECT_EQ(err.writes(),
              std::vector<std::string>{error.domain + " " + std::to_string(error.code) + "\n"})
        << "one write";
  }
}

}  // namespace
}  // namespace vornic
