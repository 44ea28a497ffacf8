// The control channel on standard input: the line "stop" stops the session
// gracefully; the end of input cancels it at once.
#pragma once

#include "platform/dispatch.h"
#include "platform/streams.h"
#include "session/session.h"

namespace vornic {

// Only "stop" matters, so longer lines are cut to this length as they are read
// and can never grow memory.
inline constexpr std::size_t maxControlLineLength = 64;

// The control thread's body. Touches no state: each command becomes a work
// item on the main queue, which reads session when it runs. Returns at the
// end of input, after posting cancel.
void readControlLines(StandardInput& in, MainQueue& mainQueue, Session& session);

}  // namespace vornic
