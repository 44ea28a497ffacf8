// The PocketSphinx service: the models it offers and its authorisation.
#include "platform/linux/pocketsphinx_speech.h"

#include <gtest/gtest.h>

#include <vector>

#include "linux/pocketsphinx_fixture.h"
#include "support/speech_data.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

TEST_F(PocketSphinxSpeech, OffersTheInstalledModelsOnly) {
  PocketSphinxSpeechService service(modelRoot());
  std::vector<SpeechLocale> locales = service.supportedLocales();
  ASSERT_EQ(locales.size(), 1u);
  EXPECT_EQ(locales[0].identifier, "en-us");
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  ASSERT_NE(recognizer, nullptr);
  EXPECT_TRUE(recognizer->isAvailable());
  EXPECT_TRUE(recognizer->supportsOnDeviceRecognition());
  EXPECT_EQ(service.makeRecognizer({"en-US"}), nullptr);
  EXPECT_EQ(service.makeRecognizer({"de-de"}), nullptr);

  PocketSphinxSpeechService empty(modelRoot() / "missing");
  EXPECT_TRUE(empty.supportedLocales().empty());
  EXPECT_EQ(empty.makeRecognizer({"en-us"}), nullptr);
}

// Recognition stays on this machine, so there is nothing to ask: authorised on record, and a
// request, which the gate never makes then, is answered once, at once.
TEST_F(PocketSphinxSpeech, AuthorisedWithoutAsking) {
  PocketSphinxSpeechService service(modelRoot());
  EXPECT_EQ(service.authorizationStatus(), 3);
  std::vector<int> answers;
  service.requestAuthorization([&](int status) { answers.push_back(status); });
  EXPECT_EQ(answers, std::vector<int>{3});
}

}  // namespace
}  // namespace vornic
