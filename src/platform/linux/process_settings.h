// What the helper changes about its own process on Linux, all in one place.
#pragma once

#include "platform/posix/process_settings.h"

namespace vornic {

// The POSIX settings (platform/posix/process_settings.h) and Linux's own. Main thread, before any
// other thread exists or any library opens a file. Idempotent.
void applyProcessSettings(TerminationSignals signals);

}  // namespace vornic
