#include "common/CharClass.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

// One table for both builds, so that the Windows classification and the
// native one are held to the same answers.
struct Classified {
  char16_t ch;
  bool alphabetic, digit, upper, lower;
};

TEST(CharClass, AgreesOnAsciiLatin1GreekAndCyrillic) {
  const Classified table[] = {
      {u'a', true, false, false, true},     {u'z', true, false, false, true},
      {u'A', true, false, true, false},     {u'Z', true, false, true, false},
      {u'0', false, true, false, false},    {u'9', false, true, false, false},
      {u' ', false, false, false, false},   {u'\'', false, false, false, false},
      {u'-', false, false, false, false},   {u'.', false, false, false, false},
      {u'_', false, false, false, false},   {u'\t', false, false, false, false},
      {0x00A0, false, false, false, false},  // no-break space
      {0x00AA, true, false, false, true},    // feminine ordinal
      {0x00B2, false, true, false, false},   // superscript two: a digit on Windows
      {0x00B3, false, true, false, false},   // superscript three
      {0x00B9, false, true, false, false},   // superscript one
      {0x00B5, true, false, false, true},    // micro sign
      {0x00BA, true, false, false, true},    // masculine ordinal
      {0x00BC, false, false, false, false},  // one quarter
      {0x00C0, true, false, true, false},   {0x00C4, true, false, true, false},
      {0x00D6, true, false, true, false},   {0x00D7, false, false, false, false},
      {0x00DE, true, false, true, false},   {0x00DF, true, false, false, true},
      {0x00E4, true, false, false, true},   {0x00F6, true, false, false, true},
      {0x00F7, false, false, false, false}, {0x00FC, true, false, false, true},
      {0x00FF, true, false, false, true},   {0x00A7, false, false, false, false},
      {0x00B4, false, false, false, false}, {0x2019, false, false, false, false},
      {0x0391, true, false, true, false},   {0x03B1, true, false, false, true},
      {0x03A9, true, false, true, false},   {0x03C9, true, false, false, true},
      {0x03C2, true, false, false, true},   {0x0386, true, false, true, false},
      {0x0410, true, false, true, false},   {0x0430, true, false, false, true},
      {0x042F, true, false, true, false},   {0x044F, true, false, false, true},
      {0x0401, true, false, true, false},   {0x0451, true, false, false, true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.ch));
    EXPECT_EQ(IsAlphabetic(c.ch), c.alphabetic);
    EXPECT_EQ(IsDigit(c.ch), c.digit);
    EXPECT_EQ(IsAlphanumeric(c.ch), c.alphabetic || c.digit);
    EXPECT_EQ(IsUpperCase(c.ch), c.upper);
    EXPECT_EQ(IsLowerCase(c.ch), c.lower);
  }
}

}  // namespace
}  // namespace tesselin
