// Process-level services: exit, the OS version, the current locale.
#pragma once

#include <string>

namespace vornic {

class ProcessExit {
 public:
  virtual ~ProcessExit() = default;
  // Any thread. Leaves without running destructors of live objects, since
  // other threads may still be using them; standard output is written
  // unbuffered, so nothing is lost.
  [[noreturn]] virtual void exit(int status) = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // The platform's current locale identifier, such as en_US.
  virtual std::string currentLocaleIdentifier() = 0;
  // Punctuation is asked of the recogniser only from macOS 13 on.
  virtual bool isMacOS13OrLater() = 0;
};

}  // namespace vornic
