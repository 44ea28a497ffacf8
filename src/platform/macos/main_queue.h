// The main queue on macOS: dispatch's main queue, run by dispatch_main on the main thread.
//
// post, postAfter and isCurrent may be called from any thread; runForever only on the main thread,
// which it never gives back.
#pragma once

#include "platform/dispatch.h"

namespace vornic {

class DispatchMainQueue final : public MainQueue {
 public:
  void post(WorkItem item) override;
  void postAfter(double seconds, WorkItem item) override;
  // The main thread: dispatch runs the main queue's items there and nowhere else.
  bool isCurrent() const override;
  [[noreturn]] void runForever() override;
};

}  // namespace vornic
