/*
 * Builds word sets and contraction maps from small texts and asks for entries back. Both read line
 * by line and lower-case their keys, while look-ups take the query exactly as passed. They differ
 * on '#': the set cuts the line there, the map reads it as an ordinary token.
 */
#include "engine/WordSet.h"

#include <gtest/gtest.h>

#include "common/Utf8.h"

namespace tesselin {
namespace {

TEST(WordSet, CommentsTrimmingAndCase) {
  WordSet set;
  // Eleven lines give seven entries, since two hold only a comment and two only white space. Inner
  // spaces survive, the carriage return is trimmed, and the last line counts without a newline.
  set.Build(u"etc    # et cetera\n"
            u"  Mr.  \n"
            u"# a whole comment line\n"
            u"\n"
            u"   \t \n"
            u"e.g. i.e.\n"
            u"usw\r\n"
            u"ÄTSCH\n"
            u"#\n"
            u"z. B.#no space before the comment\n"
            u"last");
  for (const char16_t* item : {u"etc", u"mr.", u"e.g. i.e.", u"usw", u"ätsch", u"z. b.", u"last"}) {
    EXPECT_TRUE(set.Contains(item)) << EncodeUtf8(item);
  }
  EXPECT_EQ(set.Size(), 7u);
  EXPECT_FALSE(set.Contains(u""));
  EXPECT_FALSE(set.Contains(u"etc    "));
  EXPECT_FALSE(set.Contains(u"Mr."));  // callers pass lower-cased words
}

TEST(WordSet, BuildReplacesTheSet) {
  WordSet set;
  set.Build(u"one\ntwo\n");
  set.Build(u"three\n");
  EXPECT_FALSE(set.Contains(u"one"));
  EXPECT_TRUE(set.Contains(u"three"));
  set.Build(u"# nothing\n");
  EXPECT_TRUE(set.Empty());
}

TEST(ContractionMap, TwoTokensFirstKeyWins) {
  ContractionMap map;
  map.Build(u"dont don't\n"
            u"DONT do-not\n"
            u"Im I'm extra tokens\n"
            u"single\n"
            u"  cant\t can't  \n"
            u"# hash\n"
            u"\n"
            u"wont won't");
  struct Case {
    std::u16string_view key;
    // Null marks a key that must not be found.
    const char16_t* replacement;
  } cases[] = {{u"dont", u"don't"}, {u"im", u"I'm"},   {u"cant", u"can't"}, {u"#", u"hash"},
               {u"wont", u"won't"}, {u"single", nullptr}, {u"Im", nullptr},  {u"do-not", nullptr}};
  for (const auto& c : cases) {
    const auto found = map.Find(c.key);
    if (c.replacement == nullptr) {
      EXPECT_FALSE(found) << EncodeUtf8(c.key);
    } else {
      ASSERT_TRUE(found) << EncodeUtf8(c.key);
      EXPECT_EQ(*found, c.replacement);
    }
  }
  EXPECT_EQ(map.Size(), 5u);
}

}  // namespace
}  // namespace tesselin
