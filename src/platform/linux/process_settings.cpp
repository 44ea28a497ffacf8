#include "platform/linux/process_settings.h"

#include <sphinxbase/err.h>

#include <csignal>
#include <cstdlib>

#include "platform/posix/standard_descriptors.h"
#include "platform/posix/termination_signals.h"

namespace vornic {

void applyProcessSettings(TerminationSignals signals) {
  // A host may start us with descriptor 0, 1 or 2 closed: the first file a library opens must
  // not become our input or output.
  openClosedStandardStreams();
  // A host that has closed our standard output must not kill us with a signal: the write fails
  // and the line is dropped instead.
  std::signal(SIGPIPE, SIG_IGN);
  if (signals == TerminationSignals::cancel) cancelOnTerminationSignals();
  // Standard error carries only our diagnostic lines. libpulse writes its errors there unless
  // this is set before its first message (it has no call for it), and PocketSphinx logs there by
  // default.
  ::setenv("PULSE_LOG_SYSLOG", "1", 1);
  err_set_logfp(nullptr);
}

}  // namespace vornic
