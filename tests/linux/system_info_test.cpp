/*
 * Checks how a POSIX locale name is cut down to language and region, first through
 * localeIdentifierOf alone and then through LinuxSystemInfo, which takes the name from the
 * environment.
 */
#include "platform/linux/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace vornic {
namespace {

TEST(LocaleIdentifier, DropsCodesetAndModifier) {
  const std::pair<std::string, std::string> cases[] = {
      {"en_US.UTF-8", "en_US"}, {"de_DE@euro", "de_DE"}, {"sr_RS.UTF-8@latin", "sr_RS"},
      {"fr_CA", "fr_CA"},       {"C.UTF-8", "C"},        {"", ""},
  };
  for (const auto& [posix, identifier] : cases) EXPECT_EQ(localeIdentifierOf(posix), identifier);
}

TEST(LocaleIdentifier, ComesFromLcAllThenLcMessagesThenLang) {
  // Made before the variables are set and used for all four steps, so the environment has to be
  // read at each call.
  LinuxSystemInfo system;
  ::setenv("LANG", "fr_CA.UTF-8", 1);
  ::setenv("LC_MESSAGES", "", 1);
  ::setenv("LC_ALL", "", 1);
  // LC_ALL and LC_MESSAGES are set but empty here, which counts as unset, so LANG decides.
  EXPECT_EQ(system.currentLocaleIdentifier(), "fr_CA");
  ::setenv("LC_MESSAGES", "en_GB.UTF-8", 1);
  EXPECT_EQ(system.currentLocaleIdentifier(), "en_GB");
  ::setenv("LC_ALL", "de_DE@euro", 1);
  EXPECT_EQ(system.currentLocaleIdentifier(), "de_DE");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(system.currentLocaleIdentifier(), "");
}

}  // namespace
}  // namespace vornic
