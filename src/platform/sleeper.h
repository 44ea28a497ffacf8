// A pause off the main queue: a thread that must give the main thread a moment.
//
// Any thread; sleepFor blocks only its caller.
#pragma once

namespace vornic {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void sleepFor(double seconds) = 0;
};

}  // namespace vornic
