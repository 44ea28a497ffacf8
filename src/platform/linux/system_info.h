// The current locale and the OS version on Linux.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace vornic {

class LinuxSystemInfo final : public SystemInfo {
 public:
  // LC_ALL, else LC_MESSAGES, else LANG, with codeset and modifier removed.
  std::string currentLocaleIdentifier() override;
  bool isMacOS13OrLater() override { return false; }
};

// The locale identifier of a POSIX locale name such as "en_US.UTF-8@euro".
std::string localeIdentifierOf(std::string_view posixName);

}  // namespace vornic
