#include "platform/macos/framework_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "selection/language_tag.h"

namespace vornic {
namespace {

TEST(FrameworkConversions, WithheldTextReadsAsEmpty) {
  EXPECT_EQ(textOf(nullptr), "");
  EXPECT_EQ(textOf(""), "");
  EXPECT_EQ(textOf("Hello world."), "Hello world.");
}

TEST(FrameworkConversions, ErrorsKeepTheFrameworksDomainAndCode) {
  const PlatformError assistant = platformErrorOf("kAFAssistantErrorDomain", 1110);
  EXPECT_EQ(assistant.domain, "kAFAssistantErrorDomain");
  EXPECT_EQ(assistant.code, 1110);
  const PlatformError negative = platformErrorOf("NSOSStatusErrorDomain", -10868);
  EXPECT_EQ(negative.domain, "NSOSStatusErrorDomain");
  EXPECT_EQ(negative.code, -10868);
  EXPECT_EQ(platformErrorOf(nullptr, 1).domain, "");
}

TEST(FrameworkConversions, ResultCarriesTextSegmentsAndFlags) {
  const RecognitionResult closing =
      recognitionResultOf("Hello world.", {{0.4, 0.3}, {1.2, 0.5}}, true, false);
  EXPECT_EQ(closing.bestTranscription.formattedString, "Hello world.");
  ASSERT_EQ(closing.bestTranscription.segments.size(), 2u);
  EXPECT_EQ(closing.bestTranscription.segments[0].timestamp, 0.4);
  EXPECT_EQ(closing.bestTranscription.segments[0].duration, 0.3);
  EXPECT_EQ(closing.bestTranscription.segments[1].timestamp, 1.2);
  EXPECT_EQ(closing.bestTranscription.segments[1].duration, 0.5);
  EXPECT_TRUE(closing.hasSpeechRecognitionMetadata);
  EXPECT_FALSE(closing.isFinal);

  const RecognitionResult empty = recognitionResultOf(nullptr, {}, false, true);
  EXPECT_EQ(empty.bestTranscription.formattedString, "");
  EXPECT_TRUE(empty.bestTranscription.segments.empty());
  EXPECT_FALSE(empty.hasSpeechRecognitionMetadata);
  EXPECT_TRUE(empty.isFinal);
}

TEST(FrameworkConversions, DelaysBecomeNanosecondsWithinRange) {
  const std::int64_t longest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    double seconds;
    std::int64_t nanoseconds;
  };
  for (const Case& c : {
           Case{4.0, 4'000'000'000},
           Case{0.25, 250'000'000},
           Case{0.0, 0},
           Case{-1.0, 0},
           Case{std::numeric_limits<double>::quiet_NaN(), 0},
           Case{1e300, longest},
           Case{std::numeric_limits<double>::infinity(), longest},
       }) {
    EXPECT_EQ(delayNanosecondsOf(c.seconds), c.nanoseconds) << c.seconds;
  }
}

TEST(FrameworkConversions, LocaleIsFoundByTheIdentifierItWasReportedWith) {
  const std::vector<std::string> identifiers{"en-GB", "en-US", "en_US", "en-US"};
  EXPECT_EQ(indexOfIdentifier(identifiers, "en-US"), 1u);  // the first of equal ones
  EXPECT_EQ(indexOfIdentifier(identifiers, "en_US"), 2u);
  EXPECT_EQ(indexOfIdentifier(identifiers, "en-us"), std::nullopt);  // byte for byte
  EXPECT_EQ(indexOfIdentifier(identifiers, "en"), std::nullopt);
  EXPECT_EQ(indexOfIdentifier({}, "en-US"), std::nullopt);
}

// NSLocale's identifier of the current locale carries the user's other choices: a region for
// formats (rg), a calendar, a script, a variant. Only language and region name a recogniser.
TEST(FrameworkConversions, CurrentLocaleKeepsLanguageAndRegionOnly) {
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
