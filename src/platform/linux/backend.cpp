// The Linux backend: PocketSphinx for speech, PulseAudio (or PipeWire's pulse server) for
// capture, ICU for text, POSIX for the rest.
#include "platform/backend.h"

#include <utility>

#include "platform/linux/backend.h"
#include "platform/linux/granted_capture_permission.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/pocketsphinx_speech.h"
#include "platform/linux/process_settings.h"
#include "platform/linux/pulse_audio_engine.h"
#include "platform/linux/speech_models.h"
#include "platform/linux/system_info.h"
#include "platform/portable/json_writer.h"
#include "platform/portable/thread_sleeper.h"
#include "platform/portable/thread_starter.h"
#include "platform/posix/process_exit.h"
#include "platform/posix/standard_error.h"
#include "platform/posix/standard_input.h"
#include "platform/posix/standard_output.h"

namespace vornic {
namespace {

// Members are constructed in the order they are declared below, whatever order the initialiser
// list has, so the services exist before composed is bound to them.
class LinuxBackend {
 public:
  explicit LinuxBackend(PocketSphinxOptions speechOptions)
      : speech(defaultModelRoot(), std::move(speechOptions)), composed{speech,     audio,
                                                                       microphone, mainQueue,
                                                                       threads,    process,
                                                                       system,     json,
                                                                       out,        err,
                                                                       in,         sleeper} {}
  // A copy's composed would still be bound to the services of the object it was copied from.
  LinuxBackend(const LinuxBackend&) = delete;
  LinuxBackend& operator=(const LinuxBackend&) = delete;

  Platform& platform() { return composed; }

 private:
  PocketSphinxSpeechService speech;
  PulseAudioEngineFactory audio;
  GrantedCapturePermission microphone;
  LinuxMainQueue mainQueue;
  StdThreadStarter threads;
  PosixProcessExit process;
  LinuxSystemInfo system;
  NlohmannJsonWriter json;
  PosixStandardOutput out;
  PosixStandardError err;
  PosixStandardInput in;
  ThreadSleeper sleeper;
  // Stays the last member: it is built from all the services above, so moving it up would bind it
  // to objects that are not yet constructed.
  Platform composed;
};

}  // namespace

Platform& composeLinuxPlatform(PocketSphinxOptions speechOptions) {
  // Runs before the services are constructed, so their constructors, and any thread started later,
  // find the process-wide settings already in place.
  applyProcessSettings(TerminationSignals::cancel);
  // The object is deliberately never deleted, so the returned reference holds until the process
  // ends. A static object would be destroyed during exit, under threads that still use it.
  return (new LinuxBackend(std::move(speechOptions)))->platform();
}

Platform& composePlatform() { return composeLinuxPlatform({}); }

}  // namespace vornic
