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

// The channel's first look, on the main thread at start-up, before the control thread exists and
// before the permission gate can post the session's start: a "stop" or the end of input that the
// host wrote together with the start is posted ahead of it, so the session ends before it would
// open the microphone. Reads only what is already there, never waits.
void postWrittenControlLines(StandardInput& in, MainQueue& mainQueue, Session& session);

// The control thread's body, which carries on from the first look. Touches no state: each
// command becomes a work item on the main queue, which reads session when it runs. At the end of
// input it posts cancel and, should the main thread still be held up after fixed::cancelGrace
// (a sound server that does not answer, a full standard output), exits with status 0 itself:
// the host asked for nothing more.
[[noreturn]] void readControlLines(StandardInput& in, MainQueue& mainQueue, Session& session,
                                   Sleeper& sleeper, ProcessExit& process);

}  // namespace vornic
