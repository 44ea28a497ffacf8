#include "platform/posix/process_settings.h"

#include <csignal>

#include "platform/posix/standard_descriptors.h"
#include "platform/posix/termination_signals.h"

namespace vornic {

void applyPosixProcessSettings(TerminationSignals signals) {
  // A host may start us with descriptor 0, 1 or 2 closed: the first file a library or framework
  // opens must not become our input or output.
  openClosedStandardStreams();
  // A host that has closed our standard output or error must not kill us with a signal: the
  // write fails and the line is dropped instead.
  std::signal(SIGPIPE, SIG_IGN);
  if (signals == TerminationSignals::cancel) cancelOnTerminationSignals();
}

}  // namespace vornic
