// The audio engine that captures the default microphone.
//
// Call order, all on the main thread: inputNode().outputFormat, installTap,
// prepare, start; later stop and removeTap. The tap block is called on an
// audio thread of the engine's choosing, from start until removeTap returns;
// no call of it is under way or follows once removeTap has returned.
#pragma once

#include <cstdint>
#include <functional>

namespace vornic {

struct AudioFormat {
  double sampleRate = 0;  // hertz
  std::uint32_t channelCount = 0;
};

// One captured buffer, as the engine delivers it. The logic never reads the audio: the tap hands
// the very object to the recognition request, so a backend's request takes its own engine's
// buffers without a copy or a sample conversion on the way.
class AudioBuffer {
 public:
  virtual ~AudioBuffer() = default;
  virtual AudioFormat format() const = 0;
  virtual std::uint32_t frameLength() const = 0;
};

// captureTime: when the buffer's first frame was taken. The helper never reads it, so the backends
// pass 0 instead of working out a time that nobody uses.
using AudioTapBlock = std::function<void(const AudioBuffer& buffer, double captureTime)>;

class AudioInputNode {
 public:
  virtual ~AudioInputNode() = default;
  // A zero rate or channel count means there is nothing to capture from.
  virtual AudioFormat outputFormat(int bus) = 0;
  virtual void installTap(int bus, std::uint32_t bufferSize, AudioFormat format,
                          AudioTapBlock block) = 0;
  virtual void removeTap(int bus) = 0;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  // The same node on every call.
  virtual AudioInputNode& inputNode() = 0;
  virtual void prepare() = 0;
  // False when capture could not start; the reason is not needed.
  virtual bool start() = 0;
  virtual void stop() = 0;
};

}  // namespace vornic
