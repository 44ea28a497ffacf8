// The main queue on Linux: the shared work list, on the process's main thread.
#pragma once

#include "platform/portable/main_queue.h"

namespace vornic {

class LinuxMainQueue final : public WorkListMainQueue {
 public:
  // The process's main thread, whose thread id is the process id.
  bool isCurrent() const override;
};

}  // namespace vornic
