// The control channel on standard input: the line "stop" stops the session
// gracefully; the end of input cancels it at once.
#pragma once

#include "fixed_values.h"
#include "platform/dispatch.h"
#include "platform/process.h"
#include "platform/sleeper.h"
#include "platform/streams.h"
#include "session/session.h"

namespace vornic {

// The control thread's body. Touches no state: each command becomes a work
// item on the main queue, which reads session when it runs. At the end of
// input it posts cancel and, should the main thread still be held up after
// fixed::cancelGrace (a sound server that does not answer, a full standard output),
// exits with status 0 itself: the host asked for nothing more.
[[noreturn]] void readControlLines(StandardInput& in, MainQueue& mainQueue, Session& session,
                                   Sleeper& sleeper, ProcessExit& process);

}  // namespace vornic
