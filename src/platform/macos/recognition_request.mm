#include "platform/macos/recognition_request.h"

#include <Availability.h>

#include "platform/macos/captured_audio_buffer.h"

namespace vornic {

SpeechFrameworkRequest::SpeechFrameworkRequest()
    : request([[SFSpeechAudioBufferRecognitionRequest alloc] init]) {}

void SpeechFrameworkRequest::setShouldReportPartialResults(bool value) {
  request.shouldReportPartialResults = value;
}

void SpeechFrameworkRequest::setRequiresOnDeviceRecognition(bool value) {
  request.requiresOnDeviceRecognition = value;
}

void SpeechFrameworkRequest::setAddsPunctuation(bool value) {
  // Two guards: an SDK before macOS 13 does not declare the property at all (@available decides
  // at run time only), and a helper built with a newer SDK may still run on macOS 12.
#if __MAC_OS_X_VERSION_MAX_ALLOWED >= 130000
  if (@available(macOS 13.0, *)) {
    request.addsPunctuation = value;
  }
#else
  (void)value;
#endif
}

void SpeechFrameworkRequest::appendAudioPcmBuffer(const AudioBuffer& buffer) {
  // Only this backend's engine feeds the request; a buffer of another kind carries no audio that
  // the framework could take.
  const auto* captured = dynamic_cast<const CapturedAudioBuffer*>(&buffer);
  if (captured == nullptr) return;
  [request appendAudioPCMBuffer:captured->buffer()];
}

void SpeechFrameworkRequest::endAudio() { [request endAudio]; }

}  // namespace vornic
