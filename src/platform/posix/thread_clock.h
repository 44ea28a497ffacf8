// The clock on both systems: the standard library's sleep on the calling thread.
#pragma once

#include "platform/clock.h"

namespace vornic {

class ThreadClock final : public Clock {
 public:
  void sleepFor(double seconds) override;
};

}  // namespace vornic
