// Capture on macOS: AVAudioEngine and its input node, the default microphone.
//
// Made, started, stopped and destroyed on the main thread (audio_engine.h has the call order).
// The input node is fetched from the engine only on its first use, by start, once the
// permissions are granted, and is then the same node on every call. The tap block runs on the
// engine's audio thread.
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

 private:
  AVAudioInputNode* node;
};

class AvFoundationAudioEngine final : public AudioEngine {
 public:
  AvFoundationAudioEngine();

  AudioInputNode& inputNode() override;
  void prepare() override;
  bool start() override;
  void stop() override;

 private:
  AVAudioEngine* engine;
  std::optional<AvFoundationInputNode> input;
};

class AvFoundationAudioEngineFactory final : public AudioEngineFactory {
 public:
  std::unique_ptr<AudioEngine> makeAudioEngine() override;
};

}  // namespace vornic
