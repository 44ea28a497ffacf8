// SIGTERM, SIGINT and SIGHUP: the usual ways a host or a terminal ends a child.
#pragma once

namespace vornic {

// Makes each of the three end the process at once with status 0 and no further event, as the
// end of standard input does: the host asked for nothing more. The handler only calls _exit, so
// it works in any state, whichever thread it interrupts and whatever that thread holds (a wait
// on a sound server that does not answer, a write to a full output). Events are written with
// write(2), never through stdio, so nothing is left unflushed. A signal the host started us
// with ignored (nohup, a background job of a shell without job control) stays ignored; one it
// started us with blocked is unblocked once its handler is set, so a host that blocks the three
// around the start closes the moments after exec in which the default action would still kill us.
// Main thread, at start-up, before any other thread exists.
void cancelOnTerminationSignals();

}  // namespace vornic
