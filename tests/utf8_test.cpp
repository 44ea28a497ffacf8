/*
 * Checks utf8::isWellFormed against a table of well-formed and ill-formed byte strings, the empty
 * string included.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vornic {
namespace {

TEST(Utf8Validation, AcceptsWellFormedAndRejectsEveryIllFormedKind) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The limits sit side by side: f4 8f bf bf is the last code point, and f4 90 80 80 would be
  // 0x110000. The literals end at their first zero byte, so a row containing one needs an explicit
  // length.
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xc3\xa9", true},           // U+00E9
      {"\xe2\x82\xac", true},       // U+20AC
      {"\xf0\x9f\x8e\xa4", true},   // U+1F3A4
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
      {"\x80", false},              // stray continuation
      {"\xc0\xaf", false},          // overlong
      {"\xe0\x80\xaf", false},      // overlong
      {"\xf0\x80\x80\xaf", false},  // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xe2\x82", false},          // truncated
      {"\xe2\x28\xa1", false},      // bad continuation
      {"\xff", false},
  };
  // PrintToString escapes unprintable bytes, which keeps a failing row readable.
  for (const Case& c : cases)
    EXPECT_EQ(utf8::isWellFormed(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace vornic
