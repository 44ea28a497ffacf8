#include "platform/posix/termination_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace vornic {
namespace {

extern "C" void exitQuietly(int) { ::_exit(0); }  // async-signal-safe

}  // namespace

void cancelOnTerminationSignals() {
  sigset_t handled;
  sigemptyset(&handled);
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction inherited {};
    if (::sigaction(number, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
    struct sigaction cancel {};
    cancel.sa_handler = &exitQuietly;
    sigemptyset(&cancel.sa_mask);
    if (::sigaction(number, &cancel, nullptr) == 0) sigaddset(&handled, number);
  }
  // The mask survives exec: a host whose spawning thread blocks these (as signalfd users do)
  // would leave them blocked here for good. Unblocked only now that the handler is set, so one
  // that came while blocked, in the moments before, is delivered to it. Threads started later
  // inherit the mask.
  ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

}  // namespace vornic
