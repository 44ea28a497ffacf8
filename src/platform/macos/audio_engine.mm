#include "platform/macos/audio_engine.h"

#include <dispatch/dispatch.h>

#include <utility>

#include "platform/macos/captured_audio_buffer.h"

namespace vornic {
namespace {

// buffer mixed down to one channel by converter (same rate, so the simple conversion serves), or
// nil when that fails.
AVAudioPCMBuffer* monoCopyOf(AVAudioPCMBuffer* buffer, AVAudioConverter* converter) {
  @try {
    AVAudioPCMBuffer* mono = [[AVAudioPCMBuffer alloc] initWithPCMFormat:converter.outputFormat
                                                           frameCapacity:buffer.frameLength];
    if (mono == nil || ![converter convertToBuffer:mono fromBuffer:buffer error:nil]) return nil;
    return mono;
  } @catch (NSException*) {
    return nil;
  }
}

}  // namespace

AudioFormat AvFoundationInputNode::inputFormat(int bus) {
  @try {
    AVAudioFormat* format = [node inputFormatForBus:static_cast<AVAudioNodeBus>(bus)];
    return AudioFormat{format.sampleRate, format.channelCount};
  } @catch (NSException*) {
    return AudioFormat{};
  }
}

void AvFoundationInputNode::installTap(int bus, std::uint32_t bufferSize, AudioFormat,
                                       AudioTapBlock block) {
  const auto nodeBus = static_cast<AVAudioNodeBus>(bus);
  // The block keeps its own copy of the neutral tap block and nothing of this object.
  AudioTapBlock tap = std::move(block);
  @try {
    // What a tap without a format of its own delivers.
    AVAudioFormat* delivered = [node outputFormatForBus:nodeBus];
    AVAudioConverter* toMono = nil;
    if (delivered.channelCount > 1) {
      AVAudioFormat* mono =
          [[AVAudioFormat alloc] initStandardFormatWithSampleRate:delivered.sampleRate channels:1];
      if (mono != nil) toMono = [[AVAudioConverter alloc] initFromFormat:delivered toFormat:mono];
      toMono.downmix = YES;  // mix every channel in, rather than keep the first
    }
    // Used by one tap's calls only, one after another.
    [node installTapOnBus:nodeBus
               bufferSize:bufferSize
                   format:nil
                    block:^(AVAudioPCMBuffer* buffer, AVAudioTime*) {
                      AVAudioPCMBuffer* appended = buffer;
                      if (toMono != nil) {
                        appended = monoCopyOf(buffer, toMono);
                        if (appended == nil) return;
                      }
                      const CapturedAudioBuffer captured(appended);
                      tap(captured, 0);  // the capture time goes unread (audio_engine.h)
                    }];
  } @catch (NSException*) {
    setUpFailed = true;
  }
}

void AvFoundationInputNode::removeTap(int bus) {
  [node removeTapOnBus:static_cast<AVAudioNodeBus>(bus)];
}

AvFoundationAudioEngine::AvFoundationAudioEngine() : engine([[AVAudioEngine alloc] init]) {}

AvFoundationAudioEngine::~AvFoundationAudioEngine() {
  if (configurationObserver != nil) {
    [NSNotificationCenter.defaultCenter removeObserver:configurationObserver];
  }
}

AudioInputNode& AvFoundationAudioEngine::inputNode() {
  // Not in the constructor: the session makes its engine before any permission is asked, and the
  // input node is the microphone.
  if (!input) {
    AVAudioInputNode* node = nil;
    @try {
      node = engine.inputNode;
    } @catch (NSException*) {
      // No input: the node reads as one without channels.
    }
    input.emplace(node, setUpFailed);
  }
  return *input;
}

void AvFoundationAudioEngine::setConfigurationChangeHandler(std::function<void()> handler) {
  if (configurationObserver != nil) {
    [NSNotificationCenter.defaultCenter removeObserver:configurationObserver];
  }
  handlers->changed = std::move(handler);
  std::weak_ptr<Handlers> alive = handlers;
  AvFoundationAudioEngine* self = this;
  // No queue: the block runs on the engine's own queue, which posts the notification, and does
  // nothing there but post to the main queue. Waiting for the main thread on that queue could
  // deadlock with a stop on the main thread, which waits for the engine. The handlers live as
  // long as this object, and both are destroyed on the main thread, so a post that finds them
  // finds the engine too.
  configurationObserver = [NSNotificationCenter.defaultCenter
      addObserverForName:AVAudioEngineConfigurationChangeNotification
                  object:engine
                   queue:nil
              usingBlock:^(NSNotification*) {
                dispatch_async(dispatch_get_main_queue(), ^{
                  if (alive.lock()) self->configurationChanged();
                });
              }];
}

void AvFoundationAudioEngine::setCaptureLostHandler(std::function<void()> handler) {
  handlers->lost = std::move(handler);
}

void AvFoundationAudioEngine::configurationChanged() {
  if (handlers->capturing && input) {
    const AudioFormat format = input->inputFormat(0);
    // !(x > 0) also catches a rate that is not a number.
    if (!(format.sampleRate > 0) || format.channelCount == 0) {
      handlers->capturing = false;
      if (handlers->lost) handlers->lost();
      return;
    }
  }
  if (handlers->changed) handlers->changed();
}

void AvFoundationAudioEngine::prepare() {
  @try {
    [engine prepare];
  } @catch (NSException*) {
    setUpFailed = true;
  }
}

bool AvFoundationAudioEngine::start() {
  if (std::exchange(setUpFailed, false)) return false;
  // The reason of a failure is not needed: the session reports "audio-capture" either way.
  @try {
    handlers->capturing = [engine startAndReturnError:nil];
  } @catch (NSException*) {
    handlers->capturing = false;
  }
  return handlers->capturing;
}

void AvFoundationAudioEngine::stop() {
  handlers->capturing = false;
  [engine stop];
}

std::unique_ptr<AudioEngine> AvFoundationAudioEngineFactory::makeAudioEngine() {
  return std::make_unique<AvFoundationAudioEngine>();
}

}  // namespace vornic
