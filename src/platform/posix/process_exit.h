// Process exit on POSIX.
#pragma once

#include "platform/process.h"

namespace vornic {

class PosixProcessExit final : public ProcessExit {
 public:
  // _exit: no static destructors run under threads that still work.
  [[noreturn]] void exit(int status) override;
};

}  // namespace vornic
