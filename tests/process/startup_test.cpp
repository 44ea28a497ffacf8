// The built helper's start-up errors, run as a host runs it. They need no microphone, no
// permission prompt and no sound server, so they run on a Mac, where the other process tests
// cannot, and on Linux alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/helper_process.h"

namespace vornic {
namespace {

using testsupport::HelperProcess;
using testsupport::Seconds;

// Every argument list that names no supported language: none, two, a tag no recogniser has (qaa
// is reserved for local use in ISO 639-2), one with a leading blank (not trimmed), an empty one.
// The helper's standard input stays open, as a host keeps it open, so an exit shows that it
// ended by itself and not at the end of its input.
TEST(HelperStartup, ArgumentsOfNoSupportedLanguageGiveExactlyTheErrorAndTheEnd) {
  const std::vector<std::vector<std::string>> cases{
      {}, {"en-US", "fr-FR"}, {"en-US", "en-US"}, {"qaa-QM"}, {" en-US"}, {""}};
  // The error event's two keys come in no fixed order; either order is one compact line.
  const std::vector<std::string> errorFirst{R"({"type":"error","error":"language-not-supported"})",
                                            R"({"type":"end"})"};
  const std::vector<std::string> errorLast{R"({"error":"language-not-supported","type":"error"})",
                                           R"({"type":"end"})"};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(std::to_string(arguments.size()) + " arguments" +
                 (arguments.empty() ? "" : ", first \"" + arguments[0] + "\""));
    // No sound server is reachable: the check comes before any capture.
    HelperProcess helper(arguments, {{"PULSE_SERVER", "unix:/nonexistent/native"}});
    // Far above what a start-up error takes; it only keeps a hanging helper from hanging the
    // suite.
    EXPECT_EQ(helper.waitForExit(Seconds(30)), 0);
    const std::vector<std::string> lines = helper.lines();
    EXPECT_TRUE(lines == errorFirst || lines == errorLast) << testing::PrintToString(lines);
    EXPECT_EQ(helper.errorOutput(), "");
  }
}

}  // namespace
}  // namespace vornic
