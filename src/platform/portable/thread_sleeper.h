// The pause in the standard library alone: its sleep on the calling thread.
#pragma once

#include "platform/sleeper.h"

namespace vornic {

class ThreadSleeper final : public Sleeper {
 public:
  void sleepFor(double seconds) override;
};

}  // namespace vornic
