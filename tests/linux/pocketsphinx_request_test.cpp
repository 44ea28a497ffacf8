// The PocketSphinx request: a failed task ends its own request, and no other.
#include "platform/linux/pocketsphinx_request.h"

#include <gtest/gtest.h>

#include "linux/pocketsphinx_fixture.h"
#include "platform/offline_speech_errors.h"
#include "support/speech_data.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// A task that fails ends with its own request, and no other: the service's other requests go on
// to their final results.
TEST_F(PocketSphinxSpeech, AFailedTaskEndsOnlyItsOwnRequest) {
  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> broken = service.makeRequest();
  std::shared_ptr<RecognitionRequest> healthy = service.makeRequest();
  Recorder brokenRecorder, healthyRecorder;
  auto brokenTask = recognizer->recognitionTask(broken, brokenRecorder.handler());
  append(*broken, std::vector<std::int16_t>(44100, 0), 1, 44100);  // not the model's rate
  ASSERT_TRUE(brokenRecorder.waitForEnd());
  ASSERT_TRUE(brokenRecorder.snapshot().back().error);
  EXPECT_EQ(brokenRecorder.snapshot().back().error->code, offlineSpeech::decoderFailedError);

  // The decoder is lent to one task at a time: the second starts once the first has ended.
  auto healthyTask = recognizer->recognitionTask(healthy, healthyRecorder.handler());
  append(*healthy, librivoxSamples("sense_and_sensibility_01_austen_64kb-0880"));
  healthy->endAudio();
  ASSERT_TRUE(healthyRecorder.waitForEnd());
  const auto calls = healthyRecorder.snapshot();
  ASSERT_FALSE(calls.back().error) << "error " << calls.back().error->code;
  EXPECT_TRUE(calls.back().result && calls.back().result->isFinal);
}

}  // namespace
}  // namespace vornic
