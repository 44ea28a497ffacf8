// The check that code meant for the main queue runs there, as a sanitizer would trip it: on in
// debug builds (no NDEBUG) and in every build with VORNIC_THREAD_CHECKS, which the sanitizer and
// fuzzing builds define; compiled out of the optimised helper.
//
//   VORNIC_ASSERT_ON_MAIN_QUEUE(mainQueue);
//
// Off the main queue it names the function on standard error and aborts.
#pragma once

// 1 where the check is compiled in; tests of the check exist only in those builds.
#if !defined(NDEBUG) || defined(VORNIC_THREAD_CHECKS)
#define VORNIC_MAIN_QUEUE_CHECKS 1
#else
#define VORNIC_MAIN_QUEUE_CHECKS 0
#endif

#include <cstdio>
#include <cstdlib>

#include "platform/dispatch.h"

namespace vornic {

inline void assertOnMainQueue(const MainQueue& queue, const char* function) {
  if (queue.isCurrent()) return;
  std::fprintf(stderr, "vornic-speech: %s called off the main queue\n", function);
  std::abort();
}

}  // namespace vornic

#if VORNIC_MAIN_QUEUE_CHECKS
#define VORNIC_ASSERT_ON_MAIN_QUEUE(queue) ::vornic::assertOnMainQueue((queue), __func__)
#else
#define VORNIC_ASSERT_ON_MAIN_QUEUE(queue) static_cast<void>(sizeof(queue))
#endif
