#include "platform/linux/process_settings.h"

#include <sphinxbase/err.h>

#include <cstdlib>

namespace vornic {

void applyProcessSettings(TerminationSignals signals) {
  applyPosixProcessSettings(signals);
  // Standard error carries only our diagnostic lines. libpulse writes its errors there unless
  // this is set before its first message (it has no call for it), and PocketSphinx logs there by
  // default.
  ::setenv("PULSE_LOG_SYSLOG", "1", 1);
  err_set_logfp(nullptr);
}

}  // namespace vornic
