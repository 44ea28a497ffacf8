/*
 * Checks the step from C strings and plain numbers to the program's own error and result values,
 * where null text has to become an empty string.
 */
#include "platform/macos/framework_conversions.h"

#include <gtest/gtest.h>

namespace vornic {
namespace {

TEST(FrameworkConversions, WithheldTextReadsAsEmpty) {
  // Building a std::string from a null pointer is undefined, so null has to be caught before the
  // conversion.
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
  // The last two arguments are the metadata flag, then the final flag. They are true, false here
  // and false, true below, so a swap would fail both times.
  const RecognitionResult closing =
      recognitionResultOf("Hello world.", {{0.4, 0.3}, {1.2, 0.5}}, true, false);
  EXPECT_EQ(closing.bestTranscription.formattedString, "Hello world.");
  // Stops the test on a wrong count, since the indexing below would run past the end.
  ASSERT_EQ(closing.bestTranscription.segments.size(), 2u);
  // Exact comparison works because the times are carried over without arithmetic.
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

}  // namespace
}  // namespace vornic
