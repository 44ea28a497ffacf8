#include "platform/posix/termination_signals.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace vornic {
namespace {

extern "C" void exitQuietly(int) { ::_exit(0); }  // async-signal-safe

}  // namespace

void cancelOnTerminationSignals() {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction inherited {};
    if (::sigaction(number, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
    struct sigaction cancel {};
    cancel.sa_handler = &exitQuietly;
    sigemptyset(&cancel.sa_mask);
    ::sigaction(number, &cancel, nullptr);
  }
}

}  // namespace vornic
