// The speech recognition service: supported locales, recognisers, the speech
// permission, buffer requests and recognition tasks.
//
// Call order: supportedLocales, makeRecognizer (once), isAvailable, the
// permission calls, makeRequest (with the session), then on the main thread
// the request's flags, recognitionTask once the audio runs, and at last
// endAudio or the task's cancel.
//
// Threads: appendAudioPcmBuffer is called on the audio thread, possibly before
// the task exists and while the task runs; everything else is called on the
// main thread, except requestAuthorization's answer, which arrives on a thread
// of the service's choosing (the caller's, at once, for a service that asks
// nobody; the gate posts the session start either way). The result handler is
// called on the service's own thread, any number of times, never after the
// task is cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/permission_status.h"

namespace vornic {

// One recognised word, in seconds on one clock for the whole task.
struct TranscriptionSegment {
  double timestamp = 0;  // start
  double duration = 0;
};

struct Transcription {
  std::string formattedString;                 // UTF-8
  std::vector<TranscriptionSegment> segments;  // in time order
};

struct RecognitionResult {
  Transcription bestTranscription;
  // Present on a result that closes an utterance; the service may then start
  // its text over. Only its presence matters to the helper.
  bool hasSpeechRecognitionMetadata = false;
  bool isFinal = false;
};

struct PlatformError {
  std::string domain;
  std::int64_t code = 0;
};

// A locale the service supports. The service recognises it again by this
// object when it creates a recogniser.
struct SpeechLocale {
  std::string identifier;
};

class RecognitionRequest {
 public:
  virtual ~RecognitionRequest() = default;
  virtual void setShouldReportPartialResults(bool value) = 0;
  virtual void setRequiresOnDeviceRecognition(bool value) = 0;
  virtual void setAddsPunctuation(bool value) = 0;
  // Audio thread. Takes a buffer of the same backend's audio engine, as the tap delivered it.
  // Must not block for long: it runs once per captured buffer.
  virtual void appendAudioPcmBuffer(const AudioBuffer& buffer) = 0;
  // No more audio follows; the task then delivers a final result or an error.
  virtual void endAudio() = 0;
};

class RecognitionTask {
 public:
  virtual ~RecognitionTask() = default;
  // After it returns the result handler is not called again.
  virtual void cancel() = 0;
};

// Either, both or neither may be present in one call.
using RecognitionResultHandler =
    std::function<void(std::optional<RecognitionResult>, std::optional<PlatformError>)>;

class SpeechRecognizer {
 public:
  virtual ~SpeechRecognizer() = default;
  virtual bool isAvailable() const = 0;
  virtual bool supportsOnDeviceRecognition() const = 0;
  // The task runs on the request's audio, including what was appended before. The caller keeps
  // the recogniser for as long as the task may run: the task alone does not keep it alive.
  virtual std::unique_ptr<RecognitionTask> recognitionTask(
      std::shared_ptr<RecognitionRequest> request, RecognitionResultHandler handler) = 0;
};

class SpeechService {
 public:
  virtual ~SpeechService() = default;
  virtual std::vector<SpeechLocale> supportedLocales() = 0;
  // None when the service refuses the locale.
  virtual std::shared_ptr<SpeechRecognizer> makeRecognizer(const SpeechLocale& locale) = 0;
  // A permission status (permission_status.h).
  virtual int authorizationStatus() = 0;
  // Asks the user; calls answer once, on a thread of its choosing: later from the platform's
  // thread, or at once on the caller's when nobody is asked.
  virtual void requestAuthorization(std::function<void(int status)> answer) = 0;
  virtual std::shared_ptr<RecognitionRequest> makeRequest() = 0;
};

}  // namespace vornic
