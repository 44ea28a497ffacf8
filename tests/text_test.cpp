#include "platform/text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace vornic {
namespace {

using namespace std::string_view_literals;

// Failure messages show bytes, since most cases are not printable.
std::string bytesOf(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out;
}

struct Case {
  std::string_view input;
  std::string_view expected;
};

void expectMapped(std::string (*function)(std::string_view), std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(bytesOf(function(c.input)), bytesOf(c.expected)) << "input: " << bytesOf(c.input);
  }
}

TEST(ToLowerDefault, AsciiMapsOnlyCapitalLetters) {
  std::string all;
  std::string expected;
  for (int c = 0; c < 0x80; ++c) {
    all += static_cast<char>(c);
    expected += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  EXPECT_EQ(toLowerDefault(all), expected);
  expectMapped(toLowerDefault, {{"", ""}, {"EN_us-Hant", "en_us-hant"}, {"@[`{", "@[`{"}});
}

TEST(ToLowerDefault, MapsLettersOfCasedScripts) {
  expectMapped(
      toLowerDefault,
      {
          {"\u00C0\u00C9\u00CE\u00D5\u00DC\u00DD\u00DE",
           "\u00E0\u00E9\u00EE\u00F5\u00FC\u00FD\u00FE"},
          {"\u00D7\u00F7\u00B5", "\u00D7\u00F7\u00B5"},  // not letters, or lower already
          {"\u0178", "\u00FF"},                          // its lower case is in Latin-1
          {"\u00DF\u1E9E", "\u00DF\u00DF"},              // lower-casing is not folding
          {"\u0391\u0392\u0393\u0386\u038F", "\u03B1\u03B2\u03B3\u03AC\u03CE"},
          {"\u041F\u0420\u0418\u0412\u0415\u0422\u0401",
           "\u043F\u0440\u0438\u0432\u0435\u0442\u0451"},
          {"\u01C4\u01C5\u01C6", "\u01C6\u01C6\u01C6"},      // capital, title and small DZ caron
          {"\u212A\u2126\u212B", "k\u03C9\u00E5"},           // Kelvin, Ohm and Angstrom signs
          {"\u10A0\u13A0", "\u2D00\uAB70"},                  // Georgian, Cherokee
          {"\U00010400\U0001E900", "\U00010428\U0001E922"},  // Deseret, Adlam
          {"\u4E2D\u0915\uAC00", "\u4E2D\u0915\uAC00"},      // scripts without case
      });
}

TEST(ToLowerDefault, UsesNoLanguageSpecificMapping) {
  expectMapped(toLowerDefault, {
                                   {"\u0130", "i\u0307"},  // unconditional SpecialCasing mapping
                                   {"I", "i"},             // not the Turkish dotless i
                                   {"\u0131", "\u0131"},
                                   {"I\u0307", "i\u0307"},  // not the Turkish/Azeri removal
                                   {"\u00CC", "\u00EC"},    // not the Lithuanian dot
                               });
}

TEST(ToLowerDefault, CapitalSigmaIsFinalAfterACasedLetterWithNoneFollowing) {
  expectMapped(toLowerDefault,
               {
                   {"\u03A3", "\u03C3"},
                   {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
                   {"\u03A3\u0391", "\u03C3\u03B1"},
                   {"\u0391\u03A3\u0391", "\u03B1\u03C3\u03B1"},
                   {"\u0391\u03A3 \u0391", "\u03B1\u03C2 \u03B1"},  // a space ends the word
                   {"A\u03A3-b", "a\u03C2-b"},                      // so does a hyphen
                   {"1\u03A3", "1\u03C3"},                          // digits are not cased
                   {"\u0391'\u03A3", "\u03B1'\u03C2"},              // apostrophe is skipped before
                   {"\u0391\u03A3\u00AD\u0391", "\u03B1\u03C3\u00AD\u03B1"},  // soft hyphen after
                   {"\u0391\u03A3\u0301", "\u03B1\u03C2\u0301"},              // marks are skipped
                   {"\u02B0\u03A3", "\u02B0\u03C3"},  // cased but case-ignorable: skipped
                   {"\u0391\u03A3\u03A3", "\u03B1\u03C3\u03C2"},
               });
}

TEST(ToNfc, ComposesCanonicalEquivalents) {
  expectMapped(toNfc,
               {
                   {"en-US", "en-US"},
                   {"e\u0301", "\u00E9"},
                   {"\u00E9", "\u00E9"},
                   {"A\u030A", "\u00C5"},
                   {"\u212B", "\u00C5"},  // singletons are never restored
                   {"\u2126\u212A", "\u03A9K"},
                   {"\u0340\u0341\u0343\u0374\u037E", "\u0300\u0301\u0313\u02B9;"},
                   {"\uF900", "\u8C48"},
                   {"\u1E0A\u0323", "\u1E0C\u0307"},  // recomposed around the dot below
                   {"\u01D5", "\u01D5"},              // two levels deep
                   {"U\u0308\u0304", "\u01D5"},
                   {"\u1E9B\u0323", "\u1E9B\u0323"},
                   {"\u0301e", "\u0301e"},             // a leading mark has nothing to join
                   {"e\u0301\u0301", "\u00E9\u0301"},  // the second acute is blocked by the first
                   {"\u304B\u3099", "\u304C"},
               });
}

TEST(ToNfc, OrdersCombiningMarksByClass) {
  expectMapped(toNfc,
               {
                   // dot below (220) goes before acute (230), then joins the a
                   {"a\u0301\u0323", "\u1EA1\u0301"},
                   {"a\u0323\u0301", "\u1EA1\u0301"},
                   {"q\u0307\u0323", "q\u0323\u0307"},  // no precomposed form: reordered only
                   {"q\u0301\u0300", "q\u0301\u0300"},  // equal classes keep their order
                   {"q\u0345\u031B\u0323", "q\u031B\u0323\u0345"},  // 240, 216, 220
                   {"q\u0301x\u0323", "q\u0301x\u0323"},            // never across a starter
               });
}

TEST(ToNfc, LeavesCompositionExclusionsDecomposed) {
  expectMapped(toNfc, {
                          {"\u0958", "\u0915\u093C"},
                          {"\u0915\u093C", "\u0915\u093C"},
                          {"\u2ADC", "\u2ADD\u0338"},
                          {"\U0001D15E", "\U0001D157\U0001D165"},
                          {"\u0344", "\u0308\u0301"},  // non-starter decompositions
                          {"\u0F73", "\u0F71\u0F72"},
                          {"\uFB1D", "\u05D9\u05B4"},
                      });
}

TEST(ToNfc, ComposesHangulByArithmetic) {
  expectMapped(toNfc, {
                          {"\u1100\u1161", "\uAC00"},
                          {"\u1100\u1161\u11A8", "\uAC01"},
                          {"\uAC00\u11A8", "\uAC01"},
                          {"\uAC01", "\uAC01"},
                          {"\uD7A3", "\uD7A3"},  // the last syllable
                          {"\u1112\u1161\u11AB\u1100\u1173\u11AF", "\uD55C\uAE00"},
                          {"\u1100\u1100\u1161", "\u1100\uAC00"},
                          {"\uAC00\u11A7", "\uAC00\u11A7"},  // U+11A7 is below the trailing jamo
                          {"\uAC01\u11A8", "\uAC01\u11A8"},  // an LVT syllable takes no second T
                          {"\u1100\u0301\u1161", "\u1100\u0301\u1161"},
                      });
}

// Literals such as "\xC3" "A" are split because a hex escape would swallow the letter.
TEST(IllFormedUtf8, EveryByteIsKeptAndTheTextAroundItMapped) {
  struct IllFormed {
    std::string_view input;
    std::string_view lower;
    std::string_view nfc;
  };
  const IllFormed cases[] = {
      {"\xFF", "\xFF", "\xFF"},
      {"A\xFF"
       "B",
       "a\xFF"
       "b",
       "A\xFF"
       "B"},
      {"\x80\xBF", "\x80\xBF", "\x80\xBF"},  // stray continuation bytes
      {"\xC0\xAF"
       "A",
       "\xC0\xAF"
       "a",
       "\xC0\xAF"
       "A"},                                             // overlong "/"
      {"\xE0\x80\xAF", "\xE0\x80\xAF", "\xE0\x80\xAF"},  // overlong, three bytes
      {"\xF0\x80\x80\xAF", "\xF0\x80\x80\xAF", "\xF0\x80\x80\xAF"},
      {"\xED\xA0\x80\xED\xB0\x80", "\xED\xA0\x80\xED\xB0\x80", "\xED\xA0\x80\xED\xB0\x80"},
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // above U+10FFFF
      {"\xF5\x80\x80\x80", "\xF5\x80\x80\x80", "\xF5\x80\x80\x80"},
      {"\xE2\x82", "\xE2\x82", "\xE2\x82"},  // truncated at the end
      {"\xC3"
       "A",
       "\xC3"
       "a",
       "\xC3"
       "A"},                                             // truncated before ASCII
      {"\xC3\xC3\x89", "\xC3\xC3\xA9", "\xC3\xC3\x89"},  // truncated before a letter
      {"a\0B"sv, "a\0b"sv, "a\0B"sv},                    // NUL is well-formed
      // No mark composes or reorders across an ill-formed byte.
      {"e\xFF\xCC\x81", "e\xFF\xCC\x81", "e\xFF\xCC\x81"},
      {"e\xCC", "e\xCC", "e\xCC"},
      {"a\xCC\x81\xFF\xCC\xA3", "a\xCC\x81\xFF\xCC\xA3", "\xC3\xA1\xFF\xCC\xA3"},
      {"\xE1\x84\x80\xFF\xE1\x85\xA1", "\xE1\x84\x80\xFF\xE1\x85\xA1",
       "\xE1\x84\x80\xFF\xE1\x85\xA1"},
      // An ill-formed byte is neither cased nor case-ignorable.
      {"\xCE\x91\xCE\xA3\xFF", "\xCE\xB1\xCF\x82\xFF", "\xCE\x91\xCE\xA3\xFF"},
      {"\xCE\x91\xFF\xCE\xA3", "\xCE\xB1\xFF\xCF\x83", "\xCE\x91\xFF\xCE\xA3"},
  };
  for (const IllFormed& c : cases) {
    EXPECT_EQ(bytesOf(toLowerDefault(c.input)), bytesOf(c.lower)) << "input: " << bytesOf(c.input);
    EXPECT_EQ(bytesOf(toNfc(c.input)), bytesOf(c.nfc)) << "input: " << bytesOf(c.input);
  }
}

}  // namespace
}  // namespace vornic
