/*
 * Derives the locale identifier from the environment, read afresh on each call.
 */
#include "platform/linux/system_info.h"

#include <cstdlib>

namespace vornic {

std::string localeIdentifierOf(std::string_view posixName) {
  // "de_DE.UTF-8" stops at 5, giving "de_DE"; with neither mark, npos keeps the whole name.
  const std::size_t stop = posixName.find_first_of(".@");
  return std::string(posixName.substr(0, stop));
}

std::string LinuxSystemInfo::currentLocaleIdentifier() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return localeIdentifierOf(value);
  }
  return {};
}

}  // namespace vornic
