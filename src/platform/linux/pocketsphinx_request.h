// The audio queue between the audio thread and a PocketSphinx task's thread. It keeps every
// buffer appended before the task exists or while the model loads; the task takes them in
// batches.
//
// Threads: appendAudioPcmBuffer on the audio thread; wake on any thread; take on the task's
// thread; the rest on the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/linux/pcm_audio_buffer.h"
#include "platform/speech_service.h"

namespace vornic {

class PocketSphinxRequest final : public RecognitionRequest {
 public:
  struct Batch {
    std::deque<PcmAudioBuffer> buffers;
    bool ended = false;  // no audio follows these buffers
  };

  void setShouldReportPartialResults(bool value) override { partialResults = value; }
  // Accepted and ignored: recognition is always on this machine, and the
  // language models have no punctuation.
  void setRequiresOnDeviceRecognition(bool) override {}
  void setAddsPunctuation(bool) override {}

  void appendAudioPcmBuffer(const AudioBuffer& buffer) override;
  void endAudio() override;

  bool reportsPartialResults() const { return partialResults; }

  // Makes a waiting take check its stop condition again.
  void wake();

  // Waits for audio, its end or stopRequested, then takes all queued audio.
  Batch take(const std::function<bool()>& stopRequested);

 private:
  std::atomic<bool> partialResults{true};
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PcmAudioBuffer> queue;
  bool ended = false;
};

}  // namespace vornic
