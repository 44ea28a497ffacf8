/*
 * Checks how a wanted language tag is turned into one of the supported locales, and how a
 * recogniser is then made for it. The tables of cases go through expectChoices, which calls
 * chooseLocale directly, while smaller tests pin the helpers for the language and the full tag.
 * The last tests drive recognizer against the fake speech service, whose record of identifiers
 * shows what it was asked for.
 */
#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "selection/language_tag.h"

namespace vornic {
namespace {

std::vector<SpeechLocale> locales(std::initializer_list<const char*> identifiers) {
  std::vector<SpeechLocale> out;
  for (const char* identifier : identifiers) out.push_back({identifier});
  return out;
}

// Not in sorted order: en-AU comes last yet wins for a bare "en" under fr_CA, so taking the first
// listed match would fail the cases.
const std::vector<SpeechLocale> worldLocales =
    locales({"zh-TW", "fr-FR", "en-US", "zh-CN", "en-GB", "fr-CA", "en-AU"});

struct ChoiceCase {
  std::string argument;
  std::string current;
  std::optional<std::string> chosen;
};

void expectChoices(const std::vector<SpeechLocale>& supported,
                   const std::vector<ChoiceCase>& cases) {
  for (const ChoiceCase& c : cases) {
    const std::optional<SpeechLocale> chosen = chooseLocale(c.argument, supported, c.current);
    const std::optional<std::string> identifier =
        chosen ? std::optional(chosen->identifier) : std::nullopt;
    // The brackets make a stray space in the argument visible, and EXPECT lets the remaining cases
    // run after a mismatch.
    EXPECT_EQ(identifier, c.chosen) << "argument [" << c.argument << "], current " << c.current;
  }
}

// An exact tag match wins, then the current locale if it has the wanted language, then the lowest
// tag of that language: "fr-BE" gives fr-CA, while "en" gives en-AU, ahead of en-GB and en-US.
// "zh_Hant_TW" does not equal zh-TW, so only its language counts. A trailing space spoils the tag
// match alone, a leading one the language too.
TEST(ChooseLocale, WorkedExamplesWithAFrenchCanadianSystem) {
  expectChoices(worldLocales, {
                                  {"en-US", "fr_CA", "en-US"},
                                  {"EN_us", "fr_CA", "en-US"},
                                  {"en_us", "fr_CA", "en-US"},
                                  {"fr-FR", "fr_CA", "fr-FR"},
                                  {"fr", "fr_CA", "fr-CA"},
                                  {"fr-BE", "fr_CA", "fr-CA"},
                                  {"en", "fr_CA", "en-AU"},
                                  {"en-IN", "fr_CA", "en-AU"},
                                  {"zh_Hant_TW", "fr_CA", "zh-CN"},
                                  {"en-US ", "fr_CA", "en-AU"},
                                  {" en-US", "fr_CA", std::nullopt},
                                  {"de-DE", "fr_CA", std::nullopt},
                                  {"", "fr_CA", std::nullopt},
                              });
}

TEST(ChooseLocale, WorkedExamplesWithABritishSystem) {
  expectChoices(worldLocales, {
                                  {"en", "en_GB", "en-GB"},
                                  {"en-IN", "en_GB", "en-GB"},
                                  {"en-NZ", "en_GB", "en-GB"},
                                  {"en-US", "en_GB", "en-US"},
                                  {"fr", "en_GB", "fr-CA"},
                              });
}

TEST(ChooseLocale, EdgeCases) {
  // A current locale that is not supported never decides.
  expectChoices(worldLocales, {{"en", "en_IE", "en-AU"}});
  // A bare language is matched exactly when a supported identifier is one.
  expectChoices(locales({"en-US", "en"}), {{"EN", "en_US", "en"}});
  // Separators only: no language, nothing chosen.
  expectChoices(worldLocales, {{"-_-", "fr_CA", std::nullopt}, {"--", "", std::nullopt}});
  // Nothing supported.
  expectChoices({}, {{"en-US", "en_US", std::nullopt}});
  // Identifiers that differ only in case or separator tie: the first walked
  // wins in every rule.
  expectChoices(locales({"en_us", "en-US"}),
                {{"en-us", "", "en_us"}, {"en", "en-US", "en_us"}, {"en", "", "en_us"}});
  expectChoices(locales({"en-GB", "en_gb"}), {{"en", "", "en-GB"}});
  // The ordering puts "-" before digits before letters.
  expectChoices(locales({"es-ES", "es-419", "es"}), {{"es-MX", "", "es"}});
  // Without the bare "es", the "4" sorts before the "e", so es-419 wins although it is listed
  // second.
  expectChoices(locales({"es-ES", "es-419"}), {{"es-MX", "", "es-419"}});
}

TEST(ChooseLocale, NonAsciiTagsCompareByCanonicalEquivalenceAndDefaultCase) {
  // U+00C9 (precomposed) against E + U+0301 (decomposed), in either case.
  expectChoices(locales({"x-\xc3\x89t\xc3\xa9"}),
                {{"X_E\xcc\x81T\xc3\x89", "", "x-\xc3\x89t\xc3\xa9"}});
  // Rule 3 orders by scalar value: U+00E9 before U+0101.
  expectChoices(locales({"qq-\xc4\x81", "qq-\xc3\xa9"}), {{"qq", "", "qq-\xc3\xa9"}});
  // Lower-casing does not depend on a locale: Turkish dotted capital I is
  // "i" with a combining dot, which is not plain "i".
  expectChoices(locales({"tr-in", "tr-ab"}),
                {{"tr-\xc4\xb0N", "", "tr-ab"}, {"tr-IN", "", "tr-in"}});
  // The dot stays as U+0307, so this tag differs from "tr-in" and the choice above falls to the
  // lowest tag of the language, tr-ab.
  EXPECT_EQ(normalizedTag("tr_\xc4\xb0N"), "tr-i\xcc\x87n");
}

// Empty pieces from leading or doubled separators are skipped. A space is no separator, so "en US"
// stays whole.
TEST(LanguageOf, FirstNonEmptyPieceLowerCased) {
  const std::pair<std::string, std::string> cases[] = {
      {"zh_Hant_TW", "zh"}, {"EN", "en"},   {"-fr-", "fr"},     {"--", ""}, {"", ""},
      {"_De__at", "de"},    {" en", " en"}, {"en US", "en us"},
  };
  for (const auto& [text, language] : cases) EXPECT_EQ(languageOf(text), language) << text;
}

TEST(Tag, ReplacesUnderscoresAndLowerCasesWithoutSplitting) {
  EXPECT_EQ(tag({"en_US"}), "en-us");
  EXPECT_EQ(tag({"zh-Hans-CN"}), "zh-hans-cn");
  EXPECT_EQ(tag({"_A_"}), "-a-");
}

struct RecognizerTest : testing::Test {
  // Must be declared before speech, which keeps a reference to it, and so outlives it: the fake
  // recogniser logs its own destruction.
  fakes::CallLog log;
  fakes::FakeSpeechService speech{log};
  fakes::FakeSystemInfo system;
};

TEST_F(RecognizerTest, CreatesTheRecogniserForTheChosenSupportedLocale) {
  speech.locales = locales({"en_GB", "en_US"});
  system.current = "de_DE.UTF-8";
  EXPECT_EQ(recognizer("EN-us", speech, system), speech.recognizerToGive);
  // The service is asked with the identifier as it listed it, en_US, not with the argument or its
  // normalised form.
  EXPECT_EQ(speech.recognizersMadeFor, std::vector<std::string>{"en_US"});
}

TEST_F(RecognizerTest, NoneWhenNothingFitsWithoutAskingForARecogniser) {
  speech.locales = locales({"fr-FR"});
  EXPECT_EQ(recognizer("en-US", speech, system), nullptr);
  EXPECT_TRUE(speech.recognizersMadeFor.empty());
}

// en-GB shares the language and could serve as a fallback while choosing, but a refusal after the
// choice ends the search.
TEST_F(RecognizerTest, NoneWhenTheServiceRefusesAndNoOtherCandidateIsTried) {
  speech.locales = locales({"en-US", "en-GB"});
  speech.recognizerToGive = nullptr;
  EXPECT_EQ(recognizer("en-US", speech, system), nullptr);
  EXPECT_EQ(speech.recognizersMadeFor, std::vector<std::string>{"en-US"});
}

}  // namespace
}  // namespace vornic
