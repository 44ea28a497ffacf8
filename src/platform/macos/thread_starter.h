// Detached threads on macOS: NSThread, never joined.
#pragma once

#include "platform/dispatch.h"

namespace vornic {

class FoundationThreadStarter final : public ThreadStarter {
 public:
  void detach(std::function<void()> body) override;
};

}  // namespace vornic
