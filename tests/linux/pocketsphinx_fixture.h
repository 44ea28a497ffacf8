// What the PocketSphinx backend tests share: feeding a request, recording a task's calls, the
// checks every closing result must pass, and the fixture that needs the installed model.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/pcm_audio_buffer.h"
#include "platform/linux/pocketsphinx_speech.h"
#include "support/recorded_audio.h"
#include "support/speech_data.h"

namespace vornic::testsupport {

std::vector<std::string> wordsOf(const std::string& text);

// The share of the reference words that the recognised text holds in order.
double shareInOrder(const std::vector<std::string>& reference, const std::string& recognised);


// Appends the samples in buffers of 1024 frames, each sample on every channel alike.
void append(RecognitionRequest& request, std::span<const std::int16_t> samples,
            std::uint32_t channels = 1, double rate = sampleRate);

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
    return changed.wait_for(lock, std::chrono::seconds(120), [&] { return ended; });
  }

  bool waitForPartial() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(120), [&] {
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

// The results that close an utterance (they carry the metadata), in order.
std::vector<RecognitionResult> closingResults(const std::vector<Call>& calls);

// Checks what every closing result must satisfy: one word per segment, no filler tokens, and
// segments of the whole task in time order on one clock within the audio.
void expectConsistentSegments(const std::vector<Call>& calls, double audioSeconds);

// The closing results' words, one space apart.
std::string joinedClosingText(const std::vector<Call>& calls);

class PocketSphinxSpeech : public testing::Test {
 protected:
  void SetUp() override {
    // scripts/install-deps installs both; a missing one is a broken set-up.
    ASSERT_TRUE(std::filesystem::exists(modelRoot() / "en-us"))
        << "pocketsphinx-en-us is not installed";
    ASSERT_TRUE(std::filesystem::exists(librivoxDir())) << "pocketsphinx-testdata is not installed";
  }

  static std::shared_ptr<SpeechRecognizer> english(PocketSphinxSpeechService& service) {
    return service.makeRecognizer({"en-us"});
  }
};

}  // namespace vornic::testsupport
