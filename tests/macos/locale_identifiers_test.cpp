#include "platform/macos/locale_identifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "selection/language_tag.h"

namespace vornic {
namespace {

TEST(LocaleIdentifiers, LocaleIsFoundByTheIdentifierItWasReportedWith) {
  const std::vector<std::string> identifiers{"en-GB", "en-US", "en_US", "en-US"};
  EXPECT_EQ(indexOfIdentifier(identifiers, "en-US"), 1u);  // the first of equal ones
  EXPECT_EQ(indexOfIdentifier(identifiers, "en_US"), 2u);
  EXPECT_EQ(indexOfIdentifier(identifiers, "en-us"), std::nullopt);  // byte for byte
  EXPECT_EQ(indexOfIdentifier(identifiers, "en"), std::nullopt);
  EXPECT_EQ(indexOfIdentifier({}, "en-US"), std::nullopt);
}

// NSLocale's identifier of the current locale carries the user's other choices: a region for
// formats (rg), a calendar, a script, a variant. Only language and region name a recogniser.
TEST(LocaleIdentifiers, CurrentLocaleKeepsLanguageAndRegionOnly) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"en_US@rg=dezzzz", "en_US"},
      {"de_DE@calendar=buddhist", "de_DE"},
      {"zh_Hant_TW", "zh_TW"},
      {"sr_Latn_RS@rg=rszzzz", "sr_RS"},
      {"en_US_POSIX", "en_US"},
      {"es_419", "es_419"},
      {"fr", "fr"},
      {"en@rg=gbzzzz", "en"},
      {"uz_Cyrl", "uz"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& [identifier, expected] : cases) {
    EXPECT_EQ(languageAndRegionOf(identifier), expected) << (identifier ? identifier : "null");
  }
  // So that the current locale decides as it should: en-US, not the alphabetically first en-AU.
  const std::vector<SpeechLocale> supported{{"en-AU"}, {"en-GB"}, {"en-US"}};
  EXPECT_EQ(chooseLocale("en", supported, languageAndRegionOf("en_US@rg=dezzzz"))->identifier,
            "en-US");
}

}  // namespace
}  // namespace vornic
