/*
 * Runs recordings through the speech service and gathers what its callback reports. The calling
 * thread appends the audio and then blocks, while results arrive on the task's thread; a mutex, a
 * condition variable and a done flag join the two. Each closed utterance adds one entry to both
 * result lists, which the transcript methods later join into text.
 */
#include "service_decode.h"

#include <sphinxbase/err.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/linux/pcm_audio_buffer.h"
#include "support/speech_data.h"

namespace vornic::bench {

namespace {

std::string joined(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& piece : texts) {
    // Empty pieces add no separator: "one", "", "two" gives "one two".
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text;
}

}  // namespace

std::string ServiceDecode::transcript() const {
  std::vector<std::string> texts;
  for (const RecognitionResult& result : closing) {
    texts.push_back(result.bestTranscription.formattedString);
  }
  return joined(texts);
}

std::string ServiceDecode::shownTranscript() const { return joined(lastPartials); }

namespace {

// The model root, once the library's log is off (as in the helper): before the model loads.
const std::filesystem::path& quietModelRoot() {
  err_set_logfp(nullptr);
  return testsupport::modelRoot();
}

}  // namespace

// service must stay declared before recognizer, which is made from it during initialisation.
ServiceDecoder::ServiceDecoder(const PocketSphinxOptions& options)
    : service(quietModelRoot(), options), recognizer(service.makeRecognizer({"en-us"})) {
  if (!recognizer) {
    throw std::runtime_error("no en-us model under " + testsupport::modelRoot().string());
  }
}

ServiceDecode ServiceDecoder::decode(const testsupport::Samples& samples, bool partialResults) {
  const auto request = service.makeRequest();
  request->setShouldReportPartialResults(partialResults);
  request->setRequiresOnDeviceRecognition(true);

  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  ServiceDecode decode;
  std::string shown;  // the open utterance's last partial text
  auto task = recognizer->recognitionTask(
      request, [&](std::optional<RecognitionResult> result, std::optional<PlatformError> error) {
        std::lock_guard lock(mutex);
        if (result && result->hasSpeechRecognitionMetadata) {
          decode.closing.push_back(*result);
          // Emptying shown keeps one utterance's partial out of the next. One that closes without
          // a partial adds an empty string, so both lists stay the same length.
          decode.lastPartials.push_back(std::exchange(shown, {}));
        } else if (result) {
          shown = result->bestTranscription.formattedString;
        }
        if (error || (result && result->isFinal)) {
          // On the task's own thread, which did all the decoding.
          timespec cpu{};
          clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
          decode.decodeCpuSeconds = static_cast<double>(cpu.tv_sec) + cpu.tv_nsec / 1e9;
          decode.error = std::move(error);
          done = true;
          ended.notify_all();
        }
      });
  for (const auto chunk : testsupport::inChunks(samples, 1024)) {
    request->appendAudioPcmBuffer(
        PcmAudioBuffer({testsupport::sampleRate, 1}, {chunk.begin(), chunk.end()}));
  }
  request->endAudio();
  std::unique_lock lock(mutex);
  // The predicate covers a callback that finished before this wait began. The two minutes count
  // from here, after all audio is appended.
  if (!ended.wait_for(lock, std::chrono::minutes(2), [&] { return done; })) {
    throw std::runtime_error("no final result from the service");
  }
  // The callback takes this mutex too, so it is released before the task is torn down.
  lock.unlock();
  task.reset();  // its thread has made its last call
  return decode;
}

}  // namespace vornic::bench
