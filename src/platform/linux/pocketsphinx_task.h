// The decoding of one request's audio: a thread of its own claims the model's decoder, feeds it
// the request's audio in small chunks, cuts utterances and delivers the results and errors that
// pocketsphinx_speech.h lists.
//
// Threads: made, cancelled and destroyed on the main thread; the handler is called on the task's
// own thread, which may also cancel (the flag then suffices). Cancel and the destructor wait for
// the decoding step under way.
#pragma once

#include <pocketsphinx.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/pocketsphinx_model.h"
#include "platform/linux/pocketsphinx_request.h"
#include "platform/speech_service.h"

namespace vornic {

class PocketSphinxTask final : public RecognitionTask {
 public:
  // A null request (one from another service) makes the task fail with decoderFailedError.
  PocketSphinxTask(std::shared_ptr<PocketSphinxModel> model,
                   std::shared_ptr<PocketSphinxRequest> request, RecognitionResultHandler handler,
                   double maxUtteranceSeconds);
  // Not from its own handler: the thread cannot join itself.
  ~PocketSphinxTask() override;

  void cancel() override;

 private:
  enum class Step { goOn, stop };

  void run();
  void decode();
  Step feed(const PcmAudioBuffer& buffer);
  Step afterChunk();
  Step closeUtterance();
  void finish();
  Step startUtterance();
  std::optional<Transcription> endUtterance();
  Step fail(std::int64_t code);
  void deliver(std::optional<RecognitionResult> result, std::optional<PlatformError> error);

  const std::shared_ptr<PocketSphinxModel> model;
  const std::shared_ptr<PocketSphinxRequest> request;
  const RecognitionResultHandler handler;
  const double maxUtteranceSeconds;
  std::atomic<bool> cancelled{false};
  std::mutex joinMutex;

  // The rest is the worker thread's alone.

  // Set once the model is claimed.
  ps_decoder_t* decoder = nullptr;
  std::int64_t maxUtteranceSamples = 0;

  // The whole request's audio, on one clock.
  struct Stream {
    std::int64_t samplesFed = 0;  // since the request's first buffer
    double segmentsEnd = 0;       // end of the last segment delivered, seconds
    bool heardWord = false;       // some utterance so far held a word
  } stream;

  // The utterance the decoder has open.
  struct Utterance {
    bool open = false;
    bool inSpeech = false;         // voice activity at the last chunk
    std::int64_t speechStart = 0;  // where the voice activity began, in stream.samplesFed
    std::string shownText;         // the last partial's text
  } utterance;

  std::thread worker;  // last: it starts once the fields above exist
};

}  // namespace vornic
