// A buffer recognition request of the Speech framework (SFSpeechAudioBufferRecognitionRequest).
//
// Made on the main thread; its flags are set there before the tap exists, buffers are appended on
// the tap's thread, and endAudio is called on the main thread once the tap is removed. The
// framework takes appends from any thread.
#pragma once

#import <Speech/Speech.h>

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
  // Appends the AVAudioPCMBuffer that the tap handed on, the same object.
  void appendAudioPcmBuffer(const AudioBuffer& buffer) override;
  void endAudio() override;

  SFSpeechAudioBufferRecognitionRequest* object() const { return request; }

 private:
  SFSpeechAudioBufferRecognitionRequest* request;
};

}  // namespace vornic
