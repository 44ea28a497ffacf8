// Decoder tokens and hypotheses as the transcript shows them.
#include "platform/linux/spoken_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vornic {
namespace {

TEST(SpokenWord, DropsFillersAndPronunciationMarksOnly) {
  struct Case {
    std::string_view token;
    std::string_view word;
  };
  const Case cases[] = {
      // Fillers: sentence marks, silence, noise, the null word.
      {"<s>", ""},
      {"</s>", ""},
      {"<sil>", ""},
      {"[NOISE]", ""},
      {"[SPEECH]", ""},
      {"++NOISE++", ""},
      {"++BREATH++", ""},
      {"(NULL)", ""},
      // A token that begins with a parenthesis is a filler whatever it holds.
      {"(2)", ""},
      {"(", ""},
      // Alternate pronunciations: a decimal number in parentheses at the end.
      {"read(2)", "read"},
      {"the(10)", "the"},
      {"a(b)(2)", "a(b)"},
      // Parentheses that are no such mark stay.
      {"a(b)", "a(b)"},
      {"x()", "x()"},
      {"word(2a)", "word(2a)"},
      {"word(-2)", "word(-2)"},
      {"read(2", "read(2"},
      {"read(2)s", "read(2)s"},
      {"read2)", "read2)"},
      // Words that hold a filler's first character further in.
      {"c++", "c++"},
      {"a<b>", "a<b>"},
      {"don't", "don't"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spokenWord(c.token), c.word) << "token \"" << c.token << '"';
  }
}

TEST(SpokenText, JoinsTheSpokenWordsWithOneSpace) {
  struct Case {
    const char* hypothesis;
    std::string text;
  };
  const Case cases[] = {
      {nullptr, ""},
      {"", ""},
      {"hello", "hello"},
      {"<s> read(2) the book </s>", "read the book"},
      {"<sil> [NOISE] ++NOISE++ (NULL)", ""},
      {"he [NOISE] was <sil> not", "he was not"},
      {"hello  world", "hello world"},
      {"  hello world  ", "hello world"},
      {" ", ""},
      {"a(b) x() word(2a)", "a(b) x() word(2a)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spokenText(c.hypothesis), c.text)
        << "hypothesis "
        << (c.hypothesis == nullptr ? "null" : '"' + std::string(c.hypothesis) + '"');
  }
}

}  // namespace
}  // namespace vornic
