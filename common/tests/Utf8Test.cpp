#include "common/Utf8.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string expected;
};

TEST(Utf8Decode, Table) {
  const DecodeCase cases[] = {
      {"ascii", "abc", u"abc"},
      {"two byte", "\xC3\xA4", u"\u00E4"},
      {"three byte", "\xE2\x80\x99", u"\u2019"},
      {"four byte to surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"stray continuation skipped", "a\x80" "b", u"ab"},
      {"F8..FF skipped", "a\xF8\xFF" "b", u"ab"},
      {"bad continuation drops lead only", "\xC3" "A", u"A"},
      {"overlong not checked", "\xC0\xAF", u"/"},
      {"encoded surrogate passes", "\xED\xA0\x80", u"\xD800"},
      {"byte-order mark kept", "\xEF\xBB\xBFx", u"\uFEFFx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  }
}

TEST(Utf8Decode, TruncatedSequenceResumesAtNextByte) {
  // The lead byte E2 is dropped; its would-be continuation 0x80 is then a
  // stray byte and dropped as well, leaving "a".
  EXPECT_EQ(DecodeUtf8("a\xE2\x80"), u"a");
  // A lead byte followed by a new lead: the second sequence still decodes.
  EXPECT_EQ(DecodeUtf8("\xE2\xC3\xA4"), u"\u00E4");
}

TEST(Utf8Decode, ValueAboveUnicodeRangeKeptTo16Bits) {
  // F7 BF BF BF = 0x1FFFFF: no range check, the pair is cut to 16 bits each.
  const std::u16string out = DecodeUtf8("\xF7\xBF\xBF\xBF");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], static_cast<char16_t>((0xD800 + ((0x1FFFFF - 0x10000) >> 10)) & 0xFFFF));
  EXPECT_EQ(out[1], static_cast<char16_t>(0xDC00 + (0x1FFFFF & 0x3FF)));
}

TEST(Utf8Encode, Table) {
  EXPECT_EQ(EncodeUtf8(u"abc"), "abc");
  EXPECT_EQ(EncodeUtf8(u"\u00FC"), "\xC3\xBC");
  EXPECT_EQ(EncodeUtf8(u"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(EncodeUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(EncodeUtf8(std::u16string(1, u'\xD800')), "\xED\xA0\x80");  // lone high
  EXPECT_EQ(EncodeUtf8(std::u16string(1, u'\xDC00')), "\xED\xB0\x80");  // lone low
  EXPECT_EQ(EncodeUtf8(u""), "");
}

TEST(Utf8, RoundTrip) {
  const std::u16string texts[] = {u"don\u2019t", u"\u00DCber Stra\u00DFe", u"a\U0001F600b",
                                  std::u16string(u"x\xDBFFy")};
  for (const auto& t : texts) EXPECT_EQ(DecodeUtf8(EncodeUtf8(t)), t);
}

}  // namespace
}  // namespace tesselin
