// A buffer recognition request of the Speech framework (SFSpeechAudioBufferRecognitionRequest).
//
// Made with the session at start-up; its flags are set on the main thread before the tap exists,
// buffers are appended on the engine's audio thread, and endAudio is called on the main thread
// once the tap is removed. The framework takes appends from any thread.
//
// The framework's request has no way to say that its audio broke off, so the request itself
// keeps the engine's lost-capture buffer and tells the task's reporter (whenCaptureLost).
#pragma once

#import <Speech/Speech.h>

#include <functional>
#include <mutex>

#include "platform/speech_service.h"

namespace vornic {

class SpeechFrameworkRequest final : public RecognitionRequest {
 public:
  SpeechFrameworkRequest();

  void setShouldReportPartialResults(bool value) override;
  void setRequiresOnDeviceRecognition(bool value) override;
  // Only when built with the macOS 13 SDK or later and run on macOS 13 or later, where the
  // framework has it; otherwise it is left at its default.
  void setAddsPunctuation(bool value) override;
  // Appends the AVAudioPCMBuffer that the tap captured, the same object; the lost-capture buffer
  // (one without audio) calls the reporter instead.
  void appendAudioPcmBuffer(const AudioBuffer& buffer) override;
  void endAudio() override;

  // Sets what to call, once, when the engine feeding this request loses its capture; calls it at
  // once when that has happened already. Main thread; report runs on the thread of the loss.
  void whenCaptureLost(std::function<void()> report);

  SFSpeechAudioBufferRecognitionRequest* object() const { return request; }

 private:
  void captureLost();

  SFSpeechAudioBufferRecognitionRequest* request;
  std::mutex mutex;  // guards lost and reporter: the loss and the task come on different threads
  bool lost = false;
  std::function<void()> reporter;
};

}  // namespace vornic
