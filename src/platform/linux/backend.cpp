#include "platform/linux/backend.h"

#include <csignal>

#include "platform/linux/speech_models.h"

namespace vornic {

LinuxBackend::LinuxBackend()
    : speech(defaultModelRoot()),
      // A broken microphone stream ends the recognition task with an error of
      // the speech service's own, which the session reports.
      audio([this] { speech.captureLost(); }),
      composed{speech, audio, microphone, mainQueue, threads, process, system, json, out, err, in} {
  // A host that has closed our standard output must not kill us with a
  // signal: the write fails and the line is dropped instead.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace vornic
