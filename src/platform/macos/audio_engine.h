// Capture on macOS: AVAudioEngine and its input node, the default microphone.
//
// Made, started, stopped and destroyed on the main thread (audio_engine.h has the call order).
// The input node is fetched from the engine only on its first use, by start, once the
// permissions are granted, and is then the same node on every call. The tap block runs on the
// engine's audio thread.
//
// When the input or output device changes or goes away (a headset unplugged, AirPods connected),
// the engine stops itself and posts AVAudioEngineConfigurationChangeNotification: capture is
// over. From start on the engine observes it on the main queue and, while a tap is installed,
// calls the tap once more, on the main thread, with a buffer without audio (CapturedAudioBuffer),
// so that the loss reaches the request the tap feeds. The engine does not restart.
#pragma once

#import <AVFoundation/AVFoundation.h>

#include <memory>
#include <optional>

#include "platform/audio_engine.h"
#include "platform/platform.h"

namespace vornic {

class AvFoundationInputNode final : public AudioInputNode {
 public:
  explicit AvFoundationInputNode(AVAudioInputNode* node) : node(node) {}

  AudioFormat outputFormat(int bus) override;
  // The tap takes the bus's own format object: the neutral format carries only what was read
  // from it, and the node must not be asked to convert.
  void installTap(int bus, std::uint32_t bufferSize, AudioFormat format,
                  AudioTapBlock block) override;
  void removeTap(int bus) override;

  // Calls the installed tap, if any, with the lost-capture buffer. Main thread.
  void reportCaptureLost();

 private:
  AVAudioInputNode* node;
  AudioTapBlock installed;  // a copy of the tap for reportCaptureLost; main thread only
};

class AvFoundationAudioEngine final : public AudioEngine {
 public:
  AvFoundationAudioEngine();
  // Removes the observer, on the main thread, so that no delivery reaches a destroyed engine.
  ~AvFoundationAudioEngine() override;
  AvFoundationAudioEngine(const AvFoundationAudioEngine&) = delete;
  AvFoundationAudioEngine& operator=(const AvFoundationAudioEngine&) = delete;

  AudioInputNode& inputNode() override;
  void prepare() override;
  bool start() override;
  void stop() override;

 private:
  void observeConfigurationChange();
  void stopObserving();

  AVAudioEngine* engine;
  std::optional<AvFoundationInputNode> input;
  id<NSObject> configurationObserver = nil;  // while observing
};

class AvFoundationAudioEngineFactory final : public AudioEngineFactory {
 public:
  std::unique_ptr<AudioEngine> makeAudioEngine() override;
};

}  // namespace vornic
