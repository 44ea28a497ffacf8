/*
 * Checks that a delay in seconds becomes whole nanoseconds, and that values with no usable count
 * still give a defined one.
 */
#include "platform/macos/dispatch_delay.h"

#include <gtest/gtest.h>

#include <limits>

namespace vornic {
namespace {

TEST(DispatchDelay, DelaysBecomeNanosecondsWithinRange) {
  // Casting a double beyond this range is undefined in C++, so 1e300 and infinity have to be
  // clamped first.
  const std::int64_t longest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    double seconds;
    std::int64_t nanoseconds;
  };
  for (const Case& c : {
           Case{4.0, 4'000'000'000},
           Case{0.25, 250'000'000},
           Case{0.0, 0},
           Case{-1.0, 0},
           Case{std::numeric_limits<double>::quiet_NaN(), 0},
           Case{1e300, longest},
           Case{std::numeric_limits<double>::infinity(), longest},
       }) {
    EXPECT_EQ(delayNanosecondsOf(c.seconds), c.nanoseconds) << c.seconds;
  }
}

}  // namespace
}  // namespace vornic
