#include "platform/portable/line_splitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vornic {
namespace {

// Every line the splitter gives for input, the last one from finish() when there is one.
std::vector<std::string> linesOf(const std::string& input, std::size_t maxLength) {
  LineSplitter splitter(maxLength);
  std::vector<std::string> lines;
  for (const char byte : input) {
    if (auto line = splitter.push(byte)) lines.push_back(*line);
    EXPECT_LE(splitter.buffered(), maxLength + 2);
  }
  if (auto last = splitter.finish()) lines.push_back(*last);
  return lines;
}

TEST(LineSplitter, SplitsAtLineFeedsAndCutsLongLinesPastTheLimit) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string input;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"stop\n", {"stop"}},
      {"stop\r\n", {"stop"}},
      {"stop", {"stop"}},
      {"\n\nstop", {"", "", "stop"}},
      {"stop\r", {"stop\r"}},
      {"stopstop\nstop\n", {"stops", "stop"}},
      {"stop\r\r\n", {"stop\r"}},  // five bytes before the terminator: past the limit
  };
  for (const Case& c : cases)
    EXPECT_EQ(linesOf(c.input, 4), c.lines) << testing::PrintToString(c.input);
}

}  // namespace
}  // namespace vornic
