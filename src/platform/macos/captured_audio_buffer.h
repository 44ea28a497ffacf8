// One buffer of the input node's tap, carried through the session to the recognition request as
// it is: the request appends the very AVAudioPCMBuffer that the tap handed on, with no copy on the
// way.
//
// Made on the tap's thread for one tap call; the strong reference keeps the framework's buffer
// alive while the call lasts.
#pragma once

#import <AVFoundation/AVFoundation.h>

#include "platform/audio_engine.h"

namespace vornic {

class CapturedAudioBuffer final : public AudioBuffer {
 public:
  explicit CapturedAudioBuffer(AVAudioPCMBuffer* buffer) : pcm(buffer) {}

  AudioFormat format() const override {
    return AudioFormat{pcm.format.sampleRate, pcm.format.channelCount};
  }
  std::uint32_t frameLength() const override { return pcm.frameLength; }

  AVAudioPCMBuffer* buffer() const { return pcm; }

 private:
  AVAudioPCMBuffer* pcm;
};

}  // namespace vornic
