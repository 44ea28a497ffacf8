// The audio engine that captures the default microphone.
//
// Call order, all on the main thread: setConfigurationChangeHandler, setCaptureLostHandler,
// inputNode().inputFormat, installTap, prepare, start; after a configuration change the same again
// from inputFormat (removeTap first); at last stop and removeTap.
//
// Three callbacks come back, and every engine provides them: the tap block with each captured
// buffer, on an audio thread of the engine's choosing, from start until removeTap (a call under
// way when removeTap is called may still finish after it returns, so the block must hold what it
// uses); the capture-lost handler when a running capture breaks for good (the microphone or the
// sound server goes away), on a thread of the engine's choosing; and the configuration-change
// handler on the main queue when a hardware change has stopped the engine. A loss is never
// reported through the tap: no tap call follows it.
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
// buffers without a copy on the way.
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
  // The format of the input hardware behind the node. A zero rate or channel count means there is
  // nothing to capture from.
  virtual AudioFormat inputFormat(int bus) = 0;
  // bufferSize is a request: the engine may deliver buffers of another size. A tap that cannot be
  // installed makes the following start fail.
  virtual void installTap(int bus, std::uint32_t bufferSize, AudioFormat format,
                          AudioTapBlock block) = 0;
  virtual void removeTap(int bus) = 0;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  // The same node on every call.
  virtual AudioInputNode& inputNode() = 0;
  // Set once, before prepare. The engine calls handler on the main queue after a change of the
  // audio hardware's configuration (a device added, removed or switched) has stopped it; capture
  // then stays stopped until it is started again. An engine that never stops for such a change
  // never calls it.
  virtual void setConfigurationChangeHandler(std::function<void()> handler) = 0;
  // Set once, before prepare. The engine calls handler at most once per start, when capture that
  // start began has broken and cannot go on: no buffer follows, and capture stays stopped. Never
  // once stop has returned, and never for a failure that start itself reports. On a thread of the
  // engine's choosing, possibly with the engine's own lock held: the handler only posts to the
  // main queue.
  virtual void setCaptureLostHandler(std::function<void()> handler) = 0;
  virtual void prepare() = 0;
  // False when capture could not start; the reason is not needed.
  virtual bool start() = 0;
  virtual void stop() = 0;
};

}  // namespace vornic
