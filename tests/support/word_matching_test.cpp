// The word matching that the process tests, the backend tests and the benchmarks count with.
#include "support/word_matching.h"

#include <gtest/gtest.h>

#include <optional>

namespace vornic::testsupport {
namespace {

// Each case covers one rule: sentence marks dropped, the pronunciation number cut, capitals
// lowered, the hyphen splitting a word and the apostrophe staying in it.
TEST(WordMatching, NormalisesTranscriptsAndDecoderOutputAlike) {
  struct Case {
    const char* text;
    Words words;
  };
  const Case cases[] = {
      {"<s> he was not </s>", {"he", "was", "not"}},
      {"<sil> read(2) it", {"read", "it"}},
      {"He was NOT an ill-disposed man.", {"he", "was", "not", "an", "ill", "disposed", "man"}},
      {"don't", {"don't"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(normalisedWords(c.text), c.words) << c.text;
}

// Checks the alignment, its length and the edit distance on the same word lists, so that the three
// measures can be compared case by case.
TEST(WordMatching, AlignsInOrderSoThatAMisheardWordCostsOnlyItself) {
  struct Case {
    const char* name;
    Words heard, expected;
    std::size_t inOrder;
    // Where the alignment is the only one.
    std::optional<std::vector<std::pair<std::size_t, std::size_t>>> pairs;
    // Can exceed the words missed: {x, a, c} for {a, b, c} has two words in order, yet needs x
    // deleted and b inserted.
    std::size_t edits;
  };
  const Case cases[] = {
      {"the same", {"a", "b", "c"}, {"a", "b", "c"}, 3, {{{0, 0}, {1, 1}, {2, 2}}}, 0},
      {"one substituted", {"a", "x", "c"}, {"a", "b", "c"}, 2, {{{0, 0}, {2, 2}}}, 1},
      {"one inserted, one left out", {"x", "a", "c"}, {"a", "b", "c"}, 2, {{{1, 0}, {2, 2}}}, 2},
      // Out of order: a bag of words would count all three.
      {"reversed", {"c", "b", "a"}, {"a", "b", "c"}, 1, std::nullopt, 2},
      {"repeats count once each", {"a", "a"}, {"a"}, 1, std::nullopt, 1},
      {"nothing heard", {}, {"a", "b"}, 0, {{}}, 2},
      {"nothing expected", {"a"}, {}, 0, {{}}, 1},
  };
  for (const Case& c : cases) {
    const auto pairs = matchedWords(c.heard, c.expected);
    if (c.pairs) {
      EXPECT_EQ(pairs, *c.pairs) << c.name;
    }
    EXPECT_EQ(pairs.size(), c.inOrder) << c.name;
    // Holds for whichever alignment was chosen, and so also checks the cases without fixed pairs:
    // paired words must be equal, and no index may repeat or go back.
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      EXPECT_EQ(c.heard[pairs[k].first], c.expected[pairs[k].second]) << c.name;
      if (k > 0) {
        EXPECT_TRUE(pairs[k - 1].first < pairs[k].first && pairs[k - 1].second < pairs[k].second)
            << c.name << ": both rising";
      }
    }
    EXPECT_EQ(wordsInOrder(c.heard, c.expected), c.inOrder) << c.name;
    // The reference comes first here, whereas the alignment functions are given the heard words
    // first.
    EXPECT_EQ(wordEdits(c.expected, c.heard), c.edits) << c.name;
  }
}

}  // namespace
}  // namespace vornic::testsupport
