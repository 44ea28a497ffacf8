// The speech service on Linux: offline recognition with PocketSphinx, nothing leaves the machine.
//
// Each recogniser loads its model on a thread of its own as soon as it is created, so that capture
// can start at once; a task waits for the load, and the request keeps every buffer appended
// meanwhile. A task decodes on its own thread and calls the result handler from there:
//   - a partial result (no metadata, not final) whenever the hypothesis changes, if asked for;
//   - when the decoder's voice activity detection closes an utterance, or an utterance has run
//     for options.maxUtteranceSeconds, a result with metadata, its words and segments; the next
//     utterance's text starts over;
//   - after endAudio, once the queued audio is decoded: a final result with metadata (the still
//     open utterance's words, possibly none), or the error noSpeechError when no word was
//     recognised at all.
// Errors (offlineSpeech::errorDomain) end the task: modelUnavailableError, decoderFailedError
// (audio that is not at the model's sample rate). A lost capture is not the task's to report:
// the audio engine tells the session (platform/audio_engine.h).
// Segment times are seconds of audio since the request's first buffer. Filler tokens (silence,
// noise) never appear; alternate pronunciations ("read(2)") are shown as the word.
//
// Threads: appendAudioPcmBuffer on any one audio thread, the rest on
// the main thread. Destroying any of the objects joins the threads it owns; a task's cancel and
// destructor wait for the decoding step under way (tens of milliseconds), a recogniser that is
// the last owner of its model waits for the load to finish.
//
// The parts: pocketsphinx_recognizer.h holds one model, pocketsphinx_model.h loads and lends the
// decoder, pocketsphinx_request.h queues the audio, pocketsphinx_task.h decodes, spoken_text.h
// turns decoder tokens into words.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/speech_models.h"
#include "platform/linux/tuning.h"
#include "platform/speech_service.h"

namespace vornic {

class PocketSphinxRequest;

// The helper's tuning by default (tuning.h); tests and benchmarks pass others.
struct PocketSphinxOptions {
  double maxUtteranceSeconds = tuning::maxUtteranceSeconds;
  // PocketSphinx command-line words added after the model files; empty: the library's own.
  std::string decoderSettings{tuning::liveDecoderSettings};
};

class PocketSphinxSpeechService final : public SpeechService {
 public:
  // modelRoot is laid out as findSpeechModels describes.
  explicit PocketSphinxSpeechService(std::filesystem::path modelRoot,
                                     PocketSphinxOptions options = {});
  ~PocketSphinxSpeechService() override;

  std::vector<SpeechLocale> supportedLocales() override;
  std::shared_ptr<SpeechRecognizer> makeRecognizer(const SpeechLocale& locale) override;
  // Always authorised: recognition runs on this machine and there is no consent prompt.
  int authorizationStatus() override;
  // Not reached through the gate, which asks only while nothing is on record. Answers at once,
  // on the caller's thread.
  void requestAuthorization(std::function<void(int status)> answer) override;
  std::shared_ptr<RecognitionRequest> makeRequest() override;

 private:
  // The models under modelRoot, found at the first question and kept. Main thread.
  const std::vector<SpeechModel>& models();

  const std::filesystem::path modelRoot;
  const PocketSphinxOptions options;
  std::optional<std::vector<SpeechModel>> discovered;
};

}  // namespace vornic
