// The main queue and detached threads.
//
// post, postAfter and isCurrent may be called from any thread. Work items run
// one at a time on the main thread, in posting order; a delayed item runs once
// its deadline has passed, in deadline order among delayed items.
#pragma once

#include <functional>

namespace vornic {

using WorkItem = std::function<void()>;

class MainQueue {
 public:
  virtual ~MainQueue() = default;
  virtual void post(WorkItem item) = 0;
  virtual void postAfter(double seconds, WorkItem item) = 0;
  // True on the thread that runs the work items: the main thread, also before the queue runs,
  // when start-up prepares the session there. For thread checks (main_queue_check.h).
  virtual bool isCurrent() const = 0;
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
