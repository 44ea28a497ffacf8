// The main queue on a Mac as the helper runs it: posted and delayed work items run on the main
// thread, and the main run loop turns while the queue runs, so that what the frameworks schedule
// there is served. A process of its own, since the queue never gives the main thread back: it
// exits 0 when all of this holds, 1 with a line on standard error for each thing that does not,
// and 2 when nothing ends it within a few seconds (a queue that does not run at all).
//
// Built with the main-queue checks on, the work items also pass VORNIC_ASSERT_ON_MAIN_QUEUE, as
// every session operation does.
#include <CoreFoundation/CoreFoundation.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/macos/main_queue.h"
#include "platform/main_queue_check.h"

namespace {

vornic::DispatchMainQueue queue;

// Written by the work items and the run loop block, read by the verdict on the main thread.
std::atomic<bool> postedRan{false};
std::atomic<bool> postedOnMainThread{false};
std::atomic<bool> delayedRan{false};
std::atomic<bool> delayedOnMainThread{false};
std::atomic<bool> runLoopTurned{false};

bool holds(bool condition, const char* what) {
  if (!condition) std::fprintf(stderr, "main queue check: %s\n", what);
  return condition;
}

[[noreturn]] void verdict() {
  bool ok = holds(queue.isCurrent(), "the last delayed item ran off the main thread");
  ok &= holds(postedRan, "a posted item never ran");
  ok &= holds(postedOnMainThread, "a posted item ran off the main thread");
  ok &= holds(delayedRan, "a delayed item never ran");
  ok &= holds(delayedOnMainThread, "a delayed item ran off the main thread");
  ok &= holds(runLoopTurned, "the main run loop did not turn");
  // No destructors: other threads are still alive.
  std::_Exit(ok ? 0 : 1);
}

}  // namespace

int main() {
  if (!holds(queue.isCurrent(), "main does not run on the main thread")) return 1;
  // Another thread posts, as the control thread and the frameworks' threads do.
  std::thread([] {
    queue.post([] {
      VORNIC_ASSERT_ON_MAIN_QUEUE(queue);
      postedOnMainThread = queue.isCurrent();
      postedRan = true;
    });
    queue.postAfter(0.05, [] {
      VORNIC_ASSERT_ON_MAIN_QUEUE(queue);
      delayedOnMainThread = queue.isCurrent();
      delayedRan = true;
    });
    // Runs only when the main run loop itself turns; the main queue alone never runs it.
    CFRunLoopPerformBlock(CFRunLoopGetMain(), kCFRunLoopDefaultMode, ^{
      runLoopTurned = true;
    });
    CFRunLoopWakeUp(CFRunLoopGetMain());
    queue.postAfter(0.5, [] { verdict(); });
  }).detach();
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::fprintf(stderr, "main queue check: nothing ended the check within 10 s\n");
    std::_Exit(2);
  }).detach();
  queue.runForever();
}
