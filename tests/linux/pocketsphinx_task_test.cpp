// The PocketSphinx recognition task against Debian's English model and LibriVox recordings:
// transcripts, utterances, the errors that end a task, cancellation.
#include "platform/linux/pocketsphinx_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <thread>

#include "linux/pocketsphinx_fixture.h"
#include "platform/offline_speech_errors.h"
#include "support/captured_output.h"
#include "support/speech_data.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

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

// The Node host (hosts/node/index.js) makes a phrase final once the text has not changed for its
// phrase pause; the helper's revision of an utterance's words comes when the decoder closes the
// utterance. So the decoder, with the helper's settings, must close an utterance within that pause
// of silence after its last words, or the host would finalise text that the helper then revises.
// Counted in audio, a property of the decoder and its settings rather than of this machine's
// speed; the later passes' own time on top is measured live by hosts/node/tools/measure-pause.js.
double nodeHostPhrasePauseSeconds() {
  std::ifstream in(VORNIC_SOURCE_DIR "/hosts/node/index.js");
  const std::string source{std::istreambuf_iterator<char>(in), {}};
  // A plain search: <regex> trips GCC 12's uninitialised-use warning in the sanitizer builds.
  const std::string declaration = "const phrasePause = ";
  const std::size_t at = source.find(declaration);
  if (at == std::string::npos) return 0;
  const std::size_t digits = at + declaration.size();
  const std::size_t end = source.find_first_not_of("0123456789", digits);
  if (end == digits || end == std::string::npos || source[end] != ';') return 0;
  return std::stod(source.substr(digits, end - digits)) / 1000;
}

TEST_F(PocketSphinxSpeech, ClosesAnUtteranceWithinTheNodeHostsPhrasePause) {
  const double phrasePause = nodeHostPhrasePauseSeconds();
  ASSERT_GT(phrasePause, 0) << "no phrasePause in hosts/node/index.js";
  // Where the first recording's last word ends, as the decoder itself places it.
  const Samples first = librivoxSamples("sense_and_sensibility_01_austen_64kb-0880");
  const std::vector<Call> alone = transcribe(first, 0);
  double lastWordEnd = 0;
  for (const RecognitionResult& result : closingResults(alone)) {
    for (const TranscriptionSegment& word : result.bestTranscription.segments)
      lastWordEnd = word.timestamp + word.duration;
  }
  ASSERT_GT(lastWordEnd, 1.0);
  // Its speech up to that word, then exactly the pause in silence, then speech again: the last
  // words must close before the next ones begin.
  Samples audio(
      first.begin(),
      first.begin() + static_cast<std::ptrdiff_t>(std::min(
                          first.size(), static_cast<std::size_t>(lastWordEnd * sampleRate))));
  const double pauseStart = secondsOf(audio);
  const Samples pause = silence(phrasePause);
  audio.insert(audio.end(), pause.begin(), pause.end());
  const double pauseEnd = secondsOf(audio);
  const Samples after = librivoxSamples("sense_and_sensibility_01_austen_64kb-0930");
  audio.insert(audio.end(), after.begin(), after.end());

  PocketSphinxSpeechService service(modelRoot());
  std::shared_ptr<SpeechRecognizer> recognizer = english(service);
  std::shared_ptr<RecognitionRequest> request = service.makeRequest();
  Recorder recorder;
  std::unique_ptr<RecognitionTask> task = recognizer->recognitionTask(request, recorder.handler());
  append(*request, audio);
  request->endAudio();
  ASSERT_TRUE(recorder.waitForEnd());
  const std::vector<Call> calls = recorder.snapshot();
  ASSERT_FALSE(calls.back().error) << calls.back().error->code;
  bool closedBeforeThePause = false;
  for (const RecognitionResult& result : closingResults(calls)) {
    const std::vector<TranscriptionSegment>& words = result.bestTranscription.segments;
    if (words.empty()) continue;
    const double start = words.front().timestamp;
    const double end = words.back().timestamp + words.back().duration;
    if (end <= pauseStart + 0.1) closedBeforeThePause = true;
    EXPECT_FALSE(start < pauseStart && end > pauseEnd)
        << "one utterance across the pause: " << result.bestTranscription.formattedString;
  }
  EXPECT_TRUE(closedBeforeThePause);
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

}  // namespace
}  // namespace vornic
