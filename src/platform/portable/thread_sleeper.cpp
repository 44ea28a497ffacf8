/*
 * Blocks the calling thread for at least the given seconds, fractions included.
 */
#include "platform/portable/thread_sleeper.h"

#include <chrono>
#include <thread>

namespace vornic {

void ThreadSleeper::sleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace vornic
