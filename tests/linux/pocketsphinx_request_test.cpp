// The PocketSphinx request: the audio a lost capture ends, and only its own.
#include "platform/linux/pocketsphinx_request.h"

#include <gtest/gtest.h>

#include "linux/pocketsphinx_fixture.h"
#include "platform/offline_speech_errors.h"
#include "support/speech_data.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// A lost capture ends the task of the request that the broken engine fed, and no other: the
// service's other requests go on to their final results.
TEST_F(PocketSphinxSpeech, ALostCaptureEndsOnlyTheRequestItFed) {
  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> broken = service.makeRequest();
  std::shared_ptr<RecognitionRequest> healthy = service.makeRequest();
  Recorder brokenRecorder, healthyRecorder;
  auto brokenTask = recognizer->recognitionTask(broken, brokenRecorder.handler());
  broken->appendAudioPcmBuffer(lostCapture());
  ASSERT_TRUE(brokenRecorder.waitForEnd());
  ASSERT_TRUE(brokenRecorder.snapshot().back().error);
  EXPECT_EQ(brokenRecorder.snapshot().back().error->code, offlineSpeech::captureLostError);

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
