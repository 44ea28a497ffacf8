#include "platform/macos/audio_engine.h"

#include <utility>

#include "platform/macos/captured_audio_buffer.h"
#include "platform/macos/framework_conversions.h"

namespace vornic {

AudioFormat AvFoundationInputNode::outputFormat(int bus) {
  AVAudioFormat* format = [node outputFormatForBus:static_cast<AVAudioNodeBus>(bus)];
  return AudioFormat{format.sampleRate, format.channelCount};
}

void AvFoundationInputNode::installTap(int bus, std::uint32_t bufferSize, AudioFormat,
                                       AudioTapBlock block) {
  const auto nodeBus = static_cast<AVAudioNodeBus>(bus);
  // The block keeps its own copy of the neutral tap block and nothing of this object. It runs on
  // the engine's audio thread.
  AudioTapBlock tap = std::move(block);
  [node installTapOnBus:nodeBus
             bufferSize:bufferSize
                 format:[node outputFormatForBus:nodeBus]
                  block:^(AVAudioPCMBuffer* buffer, AVAudioTime* when) {
                    const CapturedAudioBuffer captured(buffer);
                    tap(captured,
                        captureSecondsOf(when.sampleTimeValid, when.sampleTime, when.sampleRate));
                  }];
}

void AvFoundationInputNode::removeTap(int bus) {
  [node removeTapOnBus:static_cast<AVAudioNodeBus>(bus)];
}

AvFoundationAudioEngine::AvFoundationAudioEngine() : engine([[AVAudioEngine alloc] init]) {}

AudioInputNode& AvFoundationAudioEngine::inputNode() {
  // Not in the constructor: the session makes its engine before any permission is asked, and the
  // input node is the microphone.
  if (!input) input.emplace(engine.inputNode);
  return *input;
}

void AvFoundationAudioEngine::prepare() { [engine prepare]; }

bool AvFoundationAudioEngine::start() {
  // The reason of a failure is not needed: the session reports "audio-capture" either way.
  return [engine startAndReturnError:nil];
}

void AvFoundationAudioEngine::stop() { [engine stop]; }

std::unique_ptr<AudioEngine> AvFoundationAudioEngineFactory::makeAudioEngine() {
  return std::make_unique<AvFoundationAudioEngine>();
}

}  // namespace vornic
