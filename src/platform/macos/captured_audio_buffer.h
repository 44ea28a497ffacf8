// One buffer of the input node's tap, carried through the session to the recognition request as
// it is: the request appends the very AVAudioPCMBuffer that the engine captured, with no copy and
// no sample conversion on the way.
//
// Made on the engine's audio thread for one tap call; the strong reference keeps the framework's
// buffer alive while the call lasts. One without audio is the engine's last delivery once its
// capture is lost (audio_engine.h): it travels through the tap like audio, so the loss reaches
// exactly the request that this engine feeds.
#pragma once

#import <AVFoundation/AVFoundation.h>

#include "platform/audio_engine.h"

namespace vornic {

class CapturedAudioBuffer final : public AudioBuffer {
 public:
  explicit CapturedAudioBuffer(AVAudioPCMBuffer* buffer) : pcm(buffer) {}
  // The lost capture: no audio.
  CapturedAudioBuffer() = default;

  AudioFormat format() const override {
    if (pcm == nil) return AudioFormat{};
    return AudioFormat{pcm.format.sampleRate, pcm.format.channelCount};
  }
  std::uint32_t frameLength() const override { return pcm == nil ? 0 : pcm.frameLength; }

  bool isCaptureLost() const { return pcm == nil; }
  // nil for the lost capture.
  AVAudioPCMBuffer* buffer() const { return pcm; }

 private:
  AVAudioPCMBuffer* pcm = nil;
};

}  // namespace vornic
