// The current locale and the OS version on macOS, from Foundation. Any thread.
#pragma once

#include <string>

#include "platform/process.h"

namespace vornic {

class FoundationSystemInfo final : public SystemInfo {
 public:
  // NSLocale's current locale, such as en_US.
  std::string currentLocaleIdentifier() override;
  bool isMacOS13OrLater() override;
};

}  // namespace vornic
