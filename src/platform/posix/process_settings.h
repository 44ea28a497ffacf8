// What every backend changes about the helper's own process; each backend's start-up settings
// call it first and add their own.
#pragma once

namespace vornic {

// Whether SIGTERM, SIGINT and SIGHUP cancel as the end of input does. The helper wants it; a
// test program does not, since one interrupted would exit 0 as if it had passed.
enum class TerminationSignals { cancel, leaveAsInherited };

// Main thread, before any other thread exists or any library opens a file. Idempotent.
void applyPosixProcessSettings(TerminationSignals signals);

}  // namespace vornic
