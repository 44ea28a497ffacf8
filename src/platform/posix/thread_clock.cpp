/*
 * Blocks the caller for at least the given seconds, which may be fractional.
 */
#include "platform/posix/thread_clock.h"

#include <chrono>
#include <thread>

namespace vornic {

void ThreadClock::sleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace vornic
