// Stitching as one pure step: the kept transcript and where it ends in, the text to report and
// what to commit out. The session's use of it, result by result, is in session_test.cpp.
#include "session/transcript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fakes/fake_platform.h"

namespace vornic {
namespace {

using fakes::makeResult;

// Each row is an independent call to stitch, with no state carried from one to the next, so rows
// can be added or moved freely.
TEST(Stitch, EdgeCases) {
  // Rows fill these fields by position, so reordering them means reordering the rows. An empty
  // commitUntil means the step must commit nothing.
  struct Case {
    std::string name;
    std::string kept;
    double keptUntil;
    RecognitionResult result;
    std::string output;
    std::optional<double> commitUntil;
  };
  // Segments are pairs of start and duration: {2.0, 0.5} after kept time 2.0 commits 2.0 + 0.5 =
  // 2.5, while a start of 1.999 leaves the kept text alone. Joining adds one space and trims none,
  // so "a " and " b" give three.
  const Case cases[] = {
      {"metadata, no segments, kept time > 0: stale", "a b", 2.0, makeResult("c", {}, true), "a b",
       std::nullopt},
      {"metadata, no segments, kept time 0: joined, no commit", "", 0.0, makeResult("c", {}, true),
       "c", std::nullopt},
      {"chunk starting exactly at kept time commits", "a", 2.0, makeResult("b", {{2.0, 0.5}}, true),
       "a b", 2.5},
      {"chunk starting just before kept time is stale", "a", 2.0,
       makeResult("b", {{1.999, 0.5}}, true), "a", std::nullopt},
      {"no metadata never commits", "a", 1.0, makeResult("b", {{5.0, 1.0}}), "a b", std::nullopt},
      {"letter case differs: joined", "Hello", 1.0, makeResult("hello there"), "Hello hello there",
       std::nullopt},
      {"spaces are not merged", "a ", 1.0, makeResult(" b"), "a   b", std::nullopt},
      {"prefix up to canonical equivalence", "caf\xc3\xa9", 1.0, makeResult("cafe\xcc\x81 au lait"),
       "cafe\xcc\x81 au lait", std::nullopt},
      {"a base letter is not a prefix of its accented form", "cafe", 1.0, makeResult("caf\xc3\xa9"),
       "cafe caf\xc3\xa9", std::nullopt},
      {"commit reaches the end of the last segment", "", 0.0,
       makeResult("x y", {{0.5, 0.25}, {1.0, 0.75}}, true), "x y", 1.75},
  };
  for (const Case& c : cases) {
    const StitchStep step = stitch(c.kept, c.keptUntil, c.result);
    EXPECT_EQ(step.outputText, c.output) << c.name;
    // Compared exactly, without tolerance; the expected ends 2.5 and 1.75 are exact in binary, so
    // their sums carry no rounding.
    EXPECT_EQ(step.commitUntil, c.commitUntil) << c.name;
  }
}

}  // namespace
}  // namespace vornic
