// Capture on macOS: AVAudioEngine and its input node, the default microphone.
//
// Made, started, stopped and destroyed on the main thread (audio_engine.h has the call order).
// The input node is fetched from the engine only on its first use, by start, once the
// permissions are granted, and is then the same node on every call. The tap block runs on a
// thread of the engine's choosing.
//
// The engine raises Objective-C exceptions where it cannot report an error: installing a tap
// whose format no longer matches the hardware, or using an input that is not there. None crosses
// into the helper: an exception while fetching the input node or reading its format reads as a
// format without channels, and one while installing the tap, preparing or starting makes start
// return false.
//
// When the audio input or output hardware changes its channel count or sample rate (a headset
// switching profile, headphones plugged in, a device removed), the engine stops itself and posts
// AVAudioEngineConfigurationChangeNotification on a queue of its own. The engine hands it on to
// the main queue. There, while capture runs, an input that no longer has a usable format (the
// microphone was removed and no other took its place) is a lost capture; any other change goes to
// the configuration-change handler, and the session decides whether capture starts again.
#pragma once

#import <AVFoundation/AVFoundation.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/audio_engine.h"
#include "platform/platform.h"

namespace vornic {

class AvFoundationInputNode final : public AudioInputNode {
 public:
  // node may be nil when the engine refused it; setUpFailed is the engine's, for its start.
  AvFoundationInputNode(AVAudioInputNode* node, bool& setUpFailed)
      : node(node), setUpFailed(setUpFailed) {}

  // The hardware's format, inputFormatForBus:, which Apple asks to check for a zero rate or
  // channel count before input is used.
  AudioFormat inputFormat(int bus) override;
  // The tap asks for no format of its own (nil): it gets the bus's, which follows the hardware.
  // The Speech framework wants mono audio, so the buffers of an input with several channels (an
  // interface or an aggregate device) are mixed down to one channel, at the same rate, first.
  void installTap(int bus, std::uint32_t bufferSize, AudioFormat format,
                  AudioTapBlock block) override;
  void removeTap(int bus) override;

 private:
  AVAudioInputNode* node;
  bool& setUpFailed;
};

class AvFoundationAudioEngine final : public AudioEngine {
 public:
  AvFoundationAudioEngine();
  // Removes the observer, on the main thread; a change already handed to the main queue then
  // finds no handler.
  ~AvFoundationAudioEngine() override;
  AvFoundationAudioEngine(const AvFoundationAudioEngine&) = delete;
  AvFoundationAudioEngine& operator=(const AvFoundationAudioEngine&) = delete;

  AudioInputNode& inputNode() override;
  // Both handlers are called on the main queue (audio_engine.h has what each means).
  void setConfigurationChangeHandler(std::function<void()> handler) override;
  void setCaptureLostHandler(std::function<void()> handler) override;
  void prepare() override;
  bool start() override;
  void stop() override;

 private:
  AVAudioEngine* engine;
  bool setUpFailed = false;  // an exception since the last start: the next start fails
  std::optional<AvFoundationInputNode> input;
  struct Handlers {
    std::function<void()> changed;
    std::function<void()> lost;
    bool capturing = false;  // started, and neither stopped by its owner nor lost since
  };
  // What a configuration change on the main queue needs. Main thread only; the observer's posts
  // hold it weakly.
  void configurationChanged();
  std::shared_ptr<Handlers> handlers = std::make_shared<Handlers>();
  id<NSObject> configurationObserver = nil;
};

class AvFoundationAudioEngineFactory final : public AudioEngineFactory {
 public:
  std::unique_ptr<AudioEngine> makeAudioEngine() override;
};

}  // namespace vornic
