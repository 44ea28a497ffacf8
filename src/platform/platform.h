// Everything the helper's logic reaches of the platform, composed once by
// main and handed down. Tests compose fakes instead.
#pragma once

#include <memory>

#include "platform/audio_engine.h"
#include "platform/capture_permission.h"
#include "platform/dispatch.h"
#include "platform/json_writer.h"
#include "platform/process.h"
#include "platform/sleeper.h"
#include "platform/speech_service.h"
#include "platform/streams.h"

namespace vornic {

class AudioEngineFactory {
 public:
  virtual ~AudioEngineFactory() = default;
  virtual std::unique_ptr<AudioEngine> makeAudioEngine() = 0;
};

struct Platform {
  SpeechService& speech;
  AudioEngineFactory& audio;
  CapturePermission& microphone;
  MainQueue& mainQueue;
  ThreadStarter& threads;
  ProcessExit& process;
  SystemInfo& system;
  JsonWriter& json;
  StandardOutput& out;
  StandardError& err;
  StandardInput& in;
  Sleeper& sleeper;
};

}  // namespace vornic
