#include "platform/macos/audio_engine.h"

#include <utility>

#include "platform/macos/captured_audio_buffer.h"

namespace vornic {

AudioFormat AvFoundationInputNode::outputFormat(int bus) {
  AVAudioFormat* format = [node outputFormatForBus:static_cast<AVAudioNodeBus>(bus)];
  return AudioFormat{format.sampleRate, format.channelCount};
}

void AvFoundationInputNode::installTap(int bus, std::uint32_t bufferSize, AudioFormat,
                                       AudioTapBlock block) {
  const auto nodeBus = static_cast<AVAudioNodeBus>(bus);
  installed = std::move(block);
  // The block keeps its own copy of the neutral tap block and nothing of this object. It runs on
  // the engine's audio thread.
  AudioTapBlock tap = installed;
  [node installTapOnBus:nodeBus
             bufferSize:bufferSize
                 format:[node outputFormatForBus:nodeBus]
                  block:^(AVAudioPCMBuffer* buffer, AVAudioTime*) {
                    const CapturedAudioBuffer captured(buffer);
                    tap(captured, 0);  // the capture time goes unread (audio_engine.h)
                  }];
}

void AvFoundationInputNode::removeTap(int bus) {
  [node removeTapOnBus:static_cast<AVAudioNodeBus>(bus)];
  installed = nullptr;
}

void AvFoundationInputNode::reportCaptureLost() {
  if (!installed) return;  // the session has stopped capture already: nothing was lost
  const CapturedAudioBuffer lost;
  installed(lost, 0);  // no audio, so no capture time
}

AvFoundationAudioEngine::AvFoundationAudioEngine() : engine([[AVAudioEngine alloc] init]) {}

AvFoundationAudioEngine::~AvFoundationAudioEngine() { stopObserving(); }

AudioInputNode& AvFoundationAudioEngine::inputNode() {
  // Not in the constructor: the session makes its engine before any permission is asked, and the
  // input node is the microphone.
  if (!input) input.emplace(engine.inputNode);
  return *input;
}

void AvFoundationAudioEngine::prepare() { [engine prepare]; }

bool AvFoundationAudioEngine::start() {
  // The reason of a failure is not needed: the session reports "audio-capture" either way.
  if (![engine startAndReturnError:nil]) return false;
  observeConfigurationChange();
  return true;
}

void AvFoundationAudioEngine::stop() { [engine stop]; }

void AvFoundationAudioEngine::observeConfigurationChange() {
  if (configurationObserver != nil) return;
  // The engine posts on a queue of its own; the main queue hands the block on, so that it never
  // runs beside stop, removeTap or the destructor, which run there too. The block holds this
  // object, which removes the observer before it goes.
  configurationObserver = [NSNotificationCenter.defaultCenter
      addObserverForName:AVAudioEngineConfigurationChangeNotification
                  object:engine
                   queue:NSOperationQueue.mainQueue
              usingBlock:^(NSNotification*) {
                stopObserving();  // one report; the engine stays stopped
                if (input) input->reportCaptureLost();
              }];
}

void AvFoundationAudioEngine::stopObserving() {
  if (configurationObserver == nil) return;
  [NSNotificationCenter.defaultCenter removeObserver:configurationObserver];
  configurationObserver = nil;
}

std::unique_ptr<AudioEngine> AvFoundationAudioEngineFactory::makeAudioEngine() {
  return std::make_unique<AvFoundationAudioEngine>();
}

}  // namespace vornic
