#include <gtest/gtest.h>

#include "events/error_codes.h"
#include "fakes/fake_platform.h"
#include "platform/offline_speech_errors.h"

namespace vornic {
namespace {

TEST(WebSpeechCode, MapsEachListedPairWithoutDiagnostic) {
  struct Case {
    std::string domain;
    std::int64_t code;
    std::string expected;
  };
  const std::string offline(offlineSpeech::errorDomain);
  const Case cases[] = {
      {"kAFAssistantErrorDomain", 1110, "no-speech"},
      {"kAFAssistantErrorDomain", 216, "aborted"},
      {"kAFAssistantErrorDomain", 209, "aborted"},
      {"kLSRErrorDomain", 301, "aborted"},
      {"kAFAssistantErrorDomain", 1700, "service-not-allowed"},
      {"kLSRErrorDomain", 201, "service-not-allowed"},
      {offline, offlineSpeech::noSpeechError, "no-speech"},
      {offline, offlineSpeech::captureLostError, "audio-capture"},
      {offline, offlineSpeech::modelUnavailableError, "service-not-allowed"},
  };
  for (const Case& c : cases) {
    fakes::FakeStandardError err;
    EXPECT_EQ(webSpeechCode({c.domain, c.code}, err), c.expected) << c.domain << " " << c.code;
    EXPECT_TRUE(err.writes().empty());
  }
}

TEST(WebSpeechCode, EveryOtherPairIsNetworkWithOneDiagnosticLine) {
  struct Case {
    std::string domain;
    std::int64_t code;
    std::string line;
  };
  const std::string offline(offlineSpeech::errorDomain);
  const Case cases[] = {
      {"kAFAssistantErrorDomain", 201, "kAFAssistantErrorDomain 201\n"},  // LSR's code
      {"kLSRErrorDomain", 1110, "kLSRErrorDomain 1110\n"},                // Assistant's code
      {"kLSRErrorDomain", 216, "kLSRErrorDomain 216\n"},
      {"kafassistanterrordomain", 1110, "kafassistanterrordomain 1110\n"},
      {"kAFAssistantErrorDomain ", 1110, "kAFAssistantErrorDomain  1110\n"},
      {"NSURLErrorDomain", -1009, "NSURLErrorDomain -1009\n"},
      {"kAFAssistantErrorDomain", -1110, "kAFAssistantErrorDomain -1110\n"},
      {"", 0, " 0\n"},
      {offline, offlineSpeech::decoderFailedError, offline + " 4\n"},
      {offline, 1110, offline + " 1110\n"},
      {"kLSRErrorDomain", offlineSpeech::captureLostError, "kLSRErrorDomain 2\n"},
  };
  for (const Case& c : cases) {
    fakes::FakeStandardError err;
    EXPECT_EQ(webSpeechCode({c.domain, c.code}, err), "network") << c.domain << " " << c.code;
    EXPECT_EQ(err.writes(), std::vector<std::string>{c.line}) << "one write";
  }
}

}  // namespace
}  // namespace vornic
