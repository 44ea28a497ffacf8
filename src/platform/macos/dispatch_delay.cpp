#include "platform/macos/dispatch_delay.h"

#include <limits>

namespace vornic {

std::int64_t delayNanosecondsOf(double seconds) {
  if (!(seconds > 0)) return 0;
  const double nanoseconds = seconds * 1e9;
  // 2^63, the first double past the int64 range.
  if (nanoseconds >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(nanoseconds);
}

}  // namespace vornic
