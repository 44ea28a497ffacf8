// The current locale and the OS version on macOS, from Foundation. Any thread.
#pragma once

#include <string>

#include "platform/process.h"

namespace vornic {

class FoundationSystemInfo final : public SystemInfo {
 public:
  // The language and region of NSLocale's current locale, such as en_US (for en_US@rg=dezzzz).
  std::string currentLocaleIdentifier() override;
  bool isMacOS13OrLater() override;
};

}  // namespace vornic
