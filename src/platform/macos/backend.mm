// The macOS backend: the Speech framework for speech, AVFoundation for capture and the
// microphone permission, dispatch and Foundation for the rest, and the POSIX services shared with
// Linux for standard output, standard input and exit.

#include "platform/backend.h"
#include "platform/macos/audio_engine.h"
#include "platform/macos/capture_permission.h"
#include "platform/macos/json_writer.h"
#include "platform/macos/main_queue.h"
#include "platform/macos/speech_service.h"
#include "platform/macos/standard_error.h"
#include "platform/macos/system_info.h"
#include "platform/macos/thread_starter.h"
#include "platform/portable/thread_sleeper.h"
#include "platform/posix/process_exit.h"
#include "platform/posix/process_settings.h"
#include "platform/posix/standard_input.h"
#include "platform/posix/standard_output.h"

namespace vornic {
namespace {

class MacBackend {
 public:
  MacBackend()
      : composed{speech, audio, microphone, mainQueue, threads, process,
                 system, json,  out,        err,       in,      sleeper} {}
  MacBackend(const MacBackend&) = delete;
  MacBackend& operator=(const MacBackend&) = delete;

  Platform& platform() { return composed; }

 private:
  SpeechFrameworkService speech;
  AvFoundationAudioEngineFactory audio;
  CaptureDevicePermission microphone;
  DispatchMainQueue mainQueue;
  FoundationThreadStarter threads;
  PosixProcessExit process;
  FoundationSystemInfo system;
  FoundationJsonWriter json;
  PosixStandardOutput out;
  FileHandleStandardError err;
  PosixStandardInput in;
  ThreadSleeper sleeper;
  Platform composed;
};

}  // namespace

Platform& composePlatform() {
  // SIGTERM, SIGINT and SIGHUP end the helper as the end of input does: status 0, no event.
  applyPosixProcessSettings(TerminationSignals::cancel);
  return (new MacBackend())->platform();
}

}  // namespace vornic
