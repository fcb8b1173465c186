/*
 * Checks case conversion of single UTF-16 units and of whole strings, then the numbering of
 * letters that goes with a bit mask. Conversion covers ASCII and the Latin-1 letters whose partner
 * is also in Latin-1; other units must come back unchanged. The mask tests rest on the index test,
 * since the expected bits are the indexes checked there.
 */
#include "engine/CharCase.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

struct CasePair {
  char16_t upper;
  char16_t lower;
};

TEST(CharCase, LatinLettersChangeCaseBothWays) {
  const CasePair pairs[] = {{u'A', u'a'}, {u'M', u'm'}, {u'Z', u'z'},           {0x00C0, 0x00E0},
                            {0x00C4, 0x00E4}, {0x00D6, 0x00F6}, {0x00D8, 0x00F8}, {0x00DC, 0x00FC},
                            {0x00DE, 0x00FE}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(static_cast<int>(p.upper));
    EXPECT_EQ(ToLower(p.upper), p.lower);
    EXPECT_EQ(ToUpper(p.lower), p.upper);
    // A letter already in the wanted case must stay put, so converting twice is harmless.
    EXPECT_EQ(ToLower(p.lower), p.lower);
    EXPECT_EQ(ToUpper(p.upper), p.upper);
  }
}

TEST(CharCase, EverythingElseKeepsItsCase) {
  // The first four sit directly outside A-Z and a-z, where a range check that is off by one would
  // show.
  const char16_t unchanged[] = {
      u'@', u'[', u'`', u'{', u'0', u' ', u'\'',
      0x00D7,  // multiplication sign sits among the capitals
      0x00F7,  // division sign sits among the small letters
      0x00DF,  // sharp s has no single capital here
      0x00FF,  // y with diaeresis: its capital is outside Latin-1
      0x00B5, 0x00AA, 0x00BF,
      0x0391, 0x03B1,  // Greek alpha
      0x0414, 0x0434,  // Cyrillic de
      0x0178, 0x1E9E, 0xD800,
  };
  for (char16_t ch : unchanged) {
    SCOPED_TRACE(static_cast<int>(ch));
    EXPECT_EQ(ToLower(ch), ch);
    EXPECT_EQ(ToUpper(ch), ch);
  }
}

TEST(CharCase, Strings) {
  EXPECT_EQ(ToLower(u"ÄPFEL und BIRNEN Δ"), u"äpfel und birnen Δ");
  EXPECT_EQ(ToUpper(u"straße ö"), u"STRAßE Ö");
  struct Case {
    std::u16string_view in, out;
  } capitalize[] = {{u"", u""}, {u"äpfel", u"Äpfel"}, {u"iPhone", u"IPhone"}, {u"ßx", u"ßx"},
                    {u"ABC", u"ABC"}, {u"élan vital", u"Élan vital"}, {u"1st", u"1st"}};
  // Only the first unit may change: "ABC" stays "ABC", its tail is not lowered.
  for (const auto& c : capitalize) EXPECT_EQ(Capitalize(c.in), c.out);
}

TEST(CharCase, LetterIndexAndMask) {
  // Index 30 is shared by whatever has no index of its own, capitals included.
  const std::pair<char16_t, int> indexes[] = {{u'a', 0},     {u'z', 25},    {0x00E4, 26}, {0x00F6, 27},
                                              {0x00FC, 28},  {0x00DF, 29},  {u'A', 30},   {0x00C4, 30},
                                              {u'1', 30},    {u'\'', 30},   {0x00E9, 30}, {0x03B1, 30}};
  for (const auto& [ch, index] : indexes) EXPECT_EQ(LetterIndex(ch), index) << static_cast<int>(ch);

  EXPECT_EQ(LetterMask(u""), 0u);
  EXPECT_EQ(LetterMask(u"abba"), 0b11u);
  // Both '-' and é fall on bit 30, so four units set three bits.
  EXPECT_EQ(LetterMask(u"zß-é"), (1u << 25) | (1u << 29) | (1u << 30));
  EXPECT_EQ(LetterMask(u"äöü"), (1u << 26) | (1u << 27) | (1u << 28));
}

}  // namespace
}  // namespace tesselin
