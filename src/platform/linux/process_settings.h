// What the helper changes about its own process on Linux, all in one place.
#pragma once

namespace vornic {

// Whether SIGTERM, SIGINT and SIGHUP cancel as the end of input does. The helper wants it; a
// test program does not, since one interrupted would exit 0 as if it had passed.
enum class TerminationSignals { cancel, leaveAsInherited };

// Main thread, before any other thread exists or any library opens a file. Idempotent.
void applyProcessSettings(TerminationSignals signals);

}  // namespace vornic
