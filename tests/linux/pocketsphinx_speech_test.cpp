// The PocketSphinx service against Debian's English model and LibriVox recordings.
#include "platform/linux/pocketsphinx_speech.h"
#include "platform/linux/pcm_audio_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <thread>

#include "platform/offline_speech_errors.h"
#include "support/captured_output.h"
#include "support/recorded_audio.h"
#include "support/speech_data.h"
#include "support/temporary_folder.h"
#include "support/word_matching.h"

namespace vornic {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testsupport;

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The share of the reference words that the recognised text holds in order.
double shareInOrder(const std::vector<std::string>& reference, const std::string& recognised) {
  if (reference.empty()) return 0;
  return static_cast<double>(wordsInOrder(normalisedWords(recognised), reference)) /
         static_cast<double>(reference.size());
}

// Appends the samples in buffers of 1024 frames, each sample on every channel alike.
void append(RecognitionRequest& request, std::span<const std::int16_t> samples,
            std::uint32_t channels = 1, double rate = sampleRate) {
  for (const auto chunk : inChunks(samples, 1024)) {
    PcmAudioBuffer buffer({rate, channels}, {});
    for (const std::int16_t sample : chunk) {
      buffer.samples.insert(buffer.samples.end(), channels, sample);
    }
    request.appendAudioPcmBuffer(buffer);
  }
}

struct Call {
  std::optional<RecognitionResult> result;
  std::optional<PlatformError> error;
};

// Records the handler's calls; the task calls it from its own thread.
class Recorder {
 public:
  RecognitionResultHandler handler() {
    return [this](std::optional<RecognitionResult> result, std::optional<PlatformError> error) {
      std::lock_guard lock(mutex);
      if (cancelReturned) ++callsAfterCancel;
      bool ends = error || (result && result->isFinal);
      calls.push_back({std::move(result), std::move(error)});
      if (ends) ended = true;
      changed.notify_all();
    };
  }

  // False when no final result or error came in time (a hang, not a speed check).
  bool waitForEnd() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 120s, [&] { return ended; });
  }

  bool waitForPartial() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 120s, [&] {
      return std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.result; });
    });
  }

  void markCancelReturned() {
    std::lock_guard lock(mutex);
    cancelReturned = true;
  }

  std::vector<Call> snapshot() {
    std::lock_guard lock(mutex);
    return calls;
  }

  int violations() {
    std::lock_guard lock(mutex);
    return callsAfterCancel;
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Call> calls;
  bool ended = false;
  bool cancelReturned = false;
  int callsAfterCancel = 0;
};

std::vector<RecognitionResult> closingResults(const std::vector<Call>& calls) {
  std::vector<RecognitionResult> closing;
  for (const Call& call : calls) {
    if (call.result && call.result->hasSpeechRecognitionMetadata) closing.push_back(*call.result);
  }
  return closing;
}

// Checks what every closing result must satisfy: one word per segment, no filler tokens, and
// segments of the whole task in time order on one clock within the audio.
void expectConsistentSegments(const std::vector<Call>& calls, double audioSeconds) {
  double previousEnd = 0;
  for (const RecognitionResult& result : closingResults(calls)) {
    const Transcription& t = result.bestTranscription;
    EXPECT_EQ(wordsOf(t.formattedString).size(), t.segments.size()) << t.formattedString;
    EXPECT_EQ(t.formattedString.find_first_of("<[+()"), std::string::npos) << t.formattedString;
    for (const TranscriptionSegment& segment : t.segments) {
      EXPECT_GE(segment.timestamp, previousEnd - 1e-9);
      EXPECT_GT(segment.duration, 0);
      previousEnd = segment.timestamp + segment.duration;
    }
  }
  EXPECT_LE(previousEnd, audioSeconds + 0.05);
}

std::string joinedClosingText(const std::vector<Call>& calls) {
  std::string text;
  for (const RecognitionResult& result : closingResults(calls)) {
    if (result.bestTranscription.formattedString.empty()) continue;
    if (!text.empty()) text += ' ';
    text += result.bestTranscription.formattedString;
  }
  return text;
}

class PocketSphinxSpeech : public testing::Test {
 protected:
  void SetUp() override {
    // scripts/install-deps installs both; a missing one is a broken set-up.
    ASSERT_TRUE(fs::exists(modelRoot() / "en-us")) << "pocketsphinx-en-us is not installed";
    ASSERT_TRUE(fs::exists(librivoxDir())) << "pocketsphinx-testdata is not installed";
  }

  static std::shared_ptr<SpeechRecognizer> english(PocketSphinxSpeechService& service) {
    return service.makeRecognizer({"en-us"});
  }
};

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

// Decodes the samples with a fresh service, the first `beforeTask` of them appended before the
// task exists (capture starts before the recogniser's task), the rest after.
std::vector<Call> transcribe(std::span<const std::int16_t> samples, std::size_t beforeTask) {
  Recorder recorder;
  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = service.makeRecognizer({"en-us"});
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  request->setShouldReportPartialResults(true);
  request->setRequiresOnDeviceRecognition(true);
  request->setAddsPunctuation(true);
  append(*request, samples.first(beforeTask));
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  append(*request, samples.subspan(beforeTask));
  request->endAudio();
  EXPECT_TRUE(recorder.waitForEnd()) << "no final result or error";
  return recorder.snapshot();
}

TEST_F(PocketSphinxSpeech, TranscribesARecordingSilently) {
  const std::string name = "sense_and_sensibility_01_austen_64kb-0920";
  const Samples samples = librivoxSamples(name);
  ASSERT_GT(secondsOf(samples), 1.0);

  CapturedOutput output;
  // A third of the audio comes while the model loads and before the task exists.
  const std::vector<Call> calls = transcribe(samples, samples.size() / 3);
  const std::vector<Call> allAfterTask = transcribe(samples, 0);
  std::string written = output.restore();
  EXPECT_EQ(written, "");

  ASSERT_FALSE(calls.empty());
  for (const Call& call : calls) ASSERT_FALSE(call.error) << call.error->code;
  ASSERT_TRUE(calls.back().result && calls.back().result->isFinal);
  EXPECT_TRUE(calls.back().result->hasSpeechRecognitionMetadata);

  // Partial results before the first closing one: each a change, growing overall.
  std::vector<std::string> partials;
  for (const Call& call : calls) {
    if (call.result->hasSpeechRecognitionMetadata) break;
    EXPECT_FALSE(call.result->isFinal);
    if (!partials.empty()) {
      EXPECT_NE(call.result->bestTranscription.formattedString, partials.back());
    }
    partials.push_back(call.result->bestTranscription.formattedString);
  }
  ASSERT_GE(partials.size(), 3u);
  EXPECT_LT(wordsOf(partials.front()).size(), wordsOf(partials.back()).size());

  std::string text = joinedClosingText(calls);
  const std::vector<std::string> reference = librivoxTranscript(name);
  EXPECT_GE(shareInOrder(reference, text), 0.6) << text;
  // The audio from before the task is all heard: the words are those of the same audio
  // appended once the task exists.
  EXPECT_EQ(text, joinedClosingText(allAfterTask));
  expectConsistentSegments(calls, secondsOf(samples));
}

TEST_F(PocketSphinxSpeech, StartsOverAfterAPauseOnOneClock) {
  const std::string first = "sense_and_sensibility_01_austen_64kb-0880";
  const std::string second = "sense_and_sensibility_01_austen_64kb-0930";
  Samples audio = librivoxSamples(first);
  const double firstEnd = secondsOf(audio);
  const Samples pause = silence(2);
  audio.insert(audio.end(), pause.begin(), pause.end());
  const double secondStart = secondsOf(audio);
  const Samples secondAudio = librivoxSamples(second);
  audio.insert(audio.end(), secondAudio.begin(), secondAudio.end());

  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  Recorder recorder;
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  append(*request, audio, 2);  // stereo, both channels alike: mixed down to the same signal
  request->endAudio();
  ASSERT_TRUE(recorder.waitForEnd());

  std::vector<Call> calls = recorder.snapshot();
  ASSERT_FALSE(calls.back().error) << calls.back().error->code;
  std::vector<RecognitionResult> spoken;
  for (const RecognitionResult& result : closingResults(calls)) {
    if (!result.bestTranscription.segments.empty()) spoken.push_back(result);
  }
  ASSERT_GE(spoken.size(), 2u);
  // Each utterance on the clock of the whole task: within the first recording or within the
  // second, never across the pause (a short pause inside a recording may split it).
  std::string one;
  std::string two;
  for (const RecognitionResult& result : spoken) {
    const Transcription& words = result.bestTranscription;
    const double start = words.segments.front().timestamp;
    const double end = words.segments.back().timestamp + words.segments.back().duration;
    if (end <= firstEnd + 0.1) {
      one += words.formattedString + " ";
    } else if (start >= secondStart - 0.1) {
      two += words.formattedString + " ";
    } else {
      ADD_FAILURE() << "across the pause: " << words.formattedString << " " << start << "-" << end;
    }
  }
  EXPECT_GE(shareInOrder(librivoxTranscript(first), one), 0.5) << one;
  EXPECT_GE(shareInOrder(librivoxTranscript(second), two), 0.5) << two;
  // The text started over: no utterance of several words is repeated at the next one's start.
  for (std::size_t i = 1; i < spoken.size(); ++i) {
    const std::vector<std::string> previous =
        wordsOf(spoken[i - 1].bestTranscription.formattedString);
    const std::vector<std::string> next = wordsOf(spoken[i].bestTranscription.formattedString);
    if (previous.size() < 2 || next.size() < previous.size()) continue;
    EXPECT_FALSE(std::equal(previous.begin(), previous.end(), next.begin()))
        << spoken[i].bestTranscription.formattedString;
  }
  expectConsistentSegments(calls, secondsOf(audio));
}

TEST_F(PocketSphinxSpeech, ClosesAnUtteranceThatRunsTooLong) {
  const std::string name = "sense_and_sensibility_01_austen_64kb-0890";
  const Samples samples = librivoxSamples(name);
  // A post-speech window of 2 s: only the limit can cut this recording's speech.
  PocketSphinxSpeechService service(
      modelRoot(), {.maxUtteranceSeconds = 2.0, .decoderSettings = "-vad_postspeech 200"});
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  Recorder recorder;
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  append(*request, samples);
  request->endAudio();
  ASSERT_TRUE(recorder.waitForEnd());

  std::vector<Call> calls = recorder.snapshot();
  ASSERT_FALSE(calls.back().error) << calls.back().error->code;
  int spoken = 0;
  for (const RecognitionResult& result : closingResults(calls)) {
    const std::vector<TranscriptionSegment>& segments = result.bestTranscription.segments;
    if (segments.empty()) continue;
    ++spoken;
    // Two seconds, plus the little audio the decoder replays from before an utterance.
    EXPECT_LE(segments.back().timestamp + segments.back().duration - segments.front().timestamp,
              2.5);
  }
  // Nearly five seconds of continuous speech.
  EXPECT_GE(spoken, 3);
  EXPECT_GE(shareInOrder(librivoxTranscript(name), joinedClosingText(calls)), 0.5);
  expectConsistentSegments(calls, secondsOf(samples));
}

struct ErrorCase {
  std::string name;
  std::function<void(PocketSphinxSpeechService&, RecognitionRequest&)> beforeTask;
  std::function<void(PocketSphinxSpeechService&, RecognitionRequest&, Recorder&)> afterTask;
  std::int64_t code;
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out) { *out << errorCase.name; }

class TaskErrors : public PocketSphinxSpeech, public testing::WithParamInterface<ErrorCase> {};

TEST_P(TaskErrors, EndTheTask) {
  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  Recorder recorder;
  GetParam().beforeTask(service, *request);
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  GetParam().afterTask(service, *request, recorder);
  ASSERT_TRUE(recorder.waitForEnd());
  std::this_thread::sleep_for(100ms);  // nothing may follow the error

  std::vector<Call> calls = recorder.snapshot();
  ASSERT_TRUE(calls.back().error);
  EXPECT_EQ(calls.back().error->domain, offlineSpeech::errorDomain);
  EXPECT_EQ(calls.back().error->code, GetParam().code);
  for (const Call& call : calls) EXPECT_FALSE(call.result && call.result->isFinal);
}

const auto nothingBefore = [](PocketSphinxSpeechService&, RecognitionRequest&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskErrors,
    testing::Values(
        ErrorCase{"SilenceOnly", nothingBefore,
                  [](PocketSphinxSpeechService&, RecognitionRequest& request, Recorder&) {
                    append(request, silence(3));
                    request.endAudio();
                  },
                  offlineSpeech::noSpeechError},
        ErrorCase{"OtherSampleRate", nothingBefore,
                  [](PocketSphinxSpeechService&, RecognitionRequest& request, Recorder&) {
                    append(request, std::vector<std::int16_t>(44100, 0), 1, 44100);
                  },
                  offlineSpeech::decoderFailedError}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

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

TEST_F(PocketSphinxSpeech, NoResultAfterCancel) {
  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  Recorder recorder;
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  const Samples samples = librivoxSamples("sense_and_sensibility_01_austen_64kb-0870");
  std::atomic<bool> stopFeeding = false;
  // A microphone's pace, four times over.
  std::thread feeder([&] {
    RealTimePace pace(4);
    for (const auto chunk : inChunks(samples, 1024)) {
      if (stopFeeding) break;
      pace.awaitTurn(chunk.size());
      append(*request, chunk);
    }
    request->endAudio();
  });
  ASSERT_TRUE(recorder.waitForPartial());
  task->cancel();
  recorder.markCancelReturned();
  std::this_thread::sleep_for(300ms);
  stopFeeding = true;
  feeder.join();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder.violations(), 0);
  task.reset();
}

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
