// The main queue on macOS: dispatch's main queue, drained by the main thread's run loop.
//
// post, postAfter and isCurrent may be called from any thread; runForever only on the main thread,
// which it never gives back. runForever runs the main run loop (CFRunLoopRun), which runs the main
// queue's work items on the main thread and also serves what the frameworks schedule on that run
// loop. dispatch_main would not do: it ends the main thread, and the main queue's items would then
// run on a thread of dispatch's choosing, with no run loop turning.
#pragma once

#include "platform/dispatch.h"

namespace vornic {

class DispatchMainQueue final : public MainQueue {
 public:
  void post(WorkItem item) override;
  void postAfter(double seconds, WorkItem item) override;
  // The main thread: the main run loop runs the main queue's items there and nowhere else.
  bool isCurrent() const override;
  [[noreturn]] void runForever() override;
};

}  // namespace vornic
