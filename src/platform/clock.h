// Time off the main queue: a thread that must give the main thread a moment.
//
// Any thread; sleepFor blocks only its caller.
#pragma once

namespace vornic {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleepFor(double seconds) = 0;
};

}  // namespace vornic
