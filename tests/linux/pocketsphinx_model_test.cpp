// The PocketSphinx model: a model that cannot be loaded, and the loader thread at destruction.
#include "platform/linux/pocketsphinx_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "linux/pocketsphinx_fixture.h"
#include "platform/offline_speech_errors.h"
#include "support/speech_data.h"
#include "support/temporary_folder.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;
namespace fs = std::filesystem;

// A model folder that looks complete but cannot be loaded.
class BrokenModel : public PocketSphinxSpeech, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    PocketSphinxSpeech::SetUp();
    if (HasFatalFailure()) return;
    // The means go missing; any other file stays but holds no model.
    const fs::path broken = GetParam();
    makeBrokenModel(root.path(), "xx", broken,
                    broken.filename() == "means" ? std::nullopt
                                                 : std::optional<std::string>("not a model file"));
  }

  const TemporaryFolder root{"vornic-broken"};
};

TEST_P(BrokenModel, MakesTheTaskFail) {
  PocketSphinxSpeechService service(root.path());
  std::shared_ptr<SpeechRecognizer> recognizer = service.makeRecognizer({"xx"});
  ASSERT_NE(recognizer, nullptr);
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  Recorder recorder;
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  ASSERT_TRUE(recorder.waitForEnd());
  std::vector<Call> calls = recorder.snapshot();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_TRUE(calls[0].error);
  EXPECT_EQ(calls[0].error->code, offlineSpeech::modelUnavailableError);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenModel, testing::Values("xx/means", "xx/mdef", "xx.lm.bin"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

// Its faults are a use after free or a data race between the loader thread and the destructors:
// in the plain build they pass unseen, so this test can fail only under the sanitizers, where it
// runs in scripts/test (presets asan and tsan, label linux).
TEST_F(PocketSphinxSpeech, DestroyingEverythingWhileTheModelLoads) {
  Recorder recorder;
  {
    PocketSphinxSpeechService service(modelRoot());
    std::shared_ptr<SpeechRecognizer> recognizer = english(service);
    std::shared_ptr<RecognitionRequest> request = service.makeRequest();
    std::unique_ptr<RecognitionTask> task =
        recognizer->recognitionTask(request, recorder.handler());
    append(*request, librivoxSamples("sense_and_sensibility_01_austen_64kb-0880"));
    request->endAudio();
    recognizer.reset();
    request.reset();
  }
  recorder.markCancelReturned();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder.violations(), 0);
}

}  // namespace
}  // namespace vornic
