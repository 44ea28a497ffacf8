// The main queue and detached threads.
//
// post and postAfter may be called from any thread. Work items run one at a
// time on the main thread, in posting order; a delayed item runs once its
// deadline has passed, in deadline order among delayed items.
#pragma once

#include <functional>

namespace vornic {

using WorkItem = std::function<void()>;

class MainQueue {
 public:
  virtual ~MainQueue() = default;
  virtual void post(WorkItem item) = 0;
  virtual void postAfter(double seconds, WorkItem item) = 0;
  // Runs the queue on the calling (main) thread until the process exits.
  [[noreturn]] virtual void runForever() = 0;
};

class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;
  // Starts body on a new thread that nobody joins; it ends with the process.
  virtual void detach(std::function<void()> body) = 0;
};

}  // namespace vornic
