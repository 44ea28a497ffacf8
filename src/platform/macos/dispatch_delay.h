// The delay that the macOS main queue hands to dispatch_time, from the helper's seconds. Plain C++,
// so that every system builds and tests it.
//
// Pure; any thread.
#pragma once

#include <cstdint>

namespace vornic {

// The nanoseconds that dispatch_time adds for a delay in seconds. A delay that is not positive
// (NaN included) runs at once; one beyond the range waits as long as the range allows, since the
// cast of such a double would be undefined.
std::int64_t delayNanosecondsOf(double seconds);

}  // namespace vornic
