// Process, threads, locale and permission on Linux.
#pragma once

#include "platform/capture_permission.h"
#include "platform/dispatch.h"
#include "platform/process.h"

namespace vornic {

class PosixProcessExit final : public ProcessExit {
 public:
  // _exit: no static destructors run under threads that still work.
  [[noreturn]] void exit(int status) override;
};

class StdThreadStarter final : public ThreadStarter {
 public:
  void detach(std::function<void()> body) override;
};

class LinuxSystemInfo final : public SystemInfo {
 public:
  // LC_ALL, else LC_MESSAGES, else LANG, with codeset and modifier removed.
  std::string currentLocaleIdentifier() override;
  bool isMacOS13OrLater() override { return false; }
};

// Linux asks no consent for the microphone: access is granted.
class OpenCapturePermission final : public CapturePermission {
 public:
  int authorizationStatus() override { return 3; }
  void requestAccess(std::function<void(bool)> answer) override;
};

// Opens /dev/null on any of descriptors 0, 1 and 2 that the host left closed,
// before anything else can open a file: otherwise the first file or socket a
// library opens would become our standard input or output. A closed standard
// input then reads as its end.
void openClosedStandardStreams();

// The locale identifier of a POSIX locale name such as "en_US.UTF-8@euro".
std::string localeIdentifierOf(std::string_view posixName);

}  // namespace vornic
