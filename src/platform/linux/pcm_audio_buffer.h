// Captured audio on Linux: signed 16-bit samples, channels interleaved. The PulseAudio engine
// delivers it and the PocketSphinx request reads it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/audio_engine.h"

namespace vornic {

class PcmAudioBuffer final : public AudioBuffer {
 public:
  PcmAudioBuffer() = default;
  PcmAudioBuffer(AudioFormat format, std::vector<std::int16_t> samples)
      : samples(std::move(samples)), pcmFormat(format) {}

  AudioFormat format() const override { return pcmFormat; }
  std::uint32_t frameLength() const override {
    return pcmFormat.channelCount == 0
               ? 0
               : static_cast<std::uint32_t>(samples.size() / pcmFormat.channelCount);
  }

  std::vector<std::int16_t> samples;

 private:
  AudioFormat pcmFormat;
};

}  // namespace vornic
