#include "platform/macos/system_info.h"

#import <Foundation/Foundation.h>

#include "platform/macos/locale_identifiers.h"

namespace vornic {

std::string FoundationSystemInfo::currentLocaleIdentifier() {
  return languageAndRegionOf(NSLocale.currentLocale.localeIdentifier.UTF8String);
}

bool FoundationSystemInfo::isMacOS13OrLater() {
  const NSOperatingSystemVersion ventura = {13, 0, 0};
  return [NSProcessInfo.processInfo isOperatingSystemAtLeastVersion:ventura];
}

}  // namespace vornic
