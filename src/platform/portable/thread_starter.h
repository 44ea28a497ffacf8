// Detached threads in the standard library alone: std::thread, never joined.
#pragma once

#include "platform/dispatch.h"

namespace vornic {

class StdThreadStarter final : public ThreadStarter {
 public:
  void detach(std::function<void()> body) override;
};

}  // namespace vornic
