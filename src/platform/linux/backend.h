// The Linux backend, composed once by main: PocketSphinx for speech,
// PulseAudio (or PipeWire's pulse server) for capture, POSIX for the rest.
#pragma once

#include <memory>

#include "platform/linux/json_writer.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/pocketsphinx_speech.h"
#include "platform/linux/pulse_audio_engine.h"
#include "platform/linux/standard_streams.h"
#include "platform/linux/system.h"
#include "platform/platform.h"

namespace vornic {

class LinuxBackend {
 public:
  LinuxBackend();
  LinuxBackend(const LinuxBackend&) = delete;
  LinuxBackend& operator=(const LinuxBackend&) = delete;

  Platform& platform() { return composed; }

 private:
  PocketSphinxSpeechService speech;
  PulseAudioEngineFactory audio;
  OpenCapturePermission microphone;
  LinuxMainQueue mainQueue;
  StdThreadStarter threads;
  PosixProcessExit process;
  LinuxSystemInfo system;
  NlohmannJsonWriter json;
  PosixStandardOutput out;
  PosixStandardError err;
  PosixStandardInput in;
  Platform composed;
};

}  // namespace vornic
