/*
 * Checks which keys count as neighbours on a keyboard given as three rows of characters, first
 * with the default rows and then with custom ones. Each test builds its own keyboard and asks
 * about pairs, a key's neighbour list or the list of all keys.
 */
#include "engine/KeyboardNeighbours.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

struct NeighbourCase {
  char16_t a;
  char16_t b;
  bool neighbours;
};

TEST(KeyboardNeighboursTest, DefaultRowsFollowTheStaggeredGeometry) {
  const KeyboardNeighbours keyboard;
  // The key at index i touches i - 1 and i in the row below. So b, at 4, meets g (4) and h (5) but
  // not j (6), and a, at 0, meets z but not x.
  const NeighbourCase cases[] = {
      {u'q', u'w', true},  {u'w', u'q', true},  {u'q', u'e', false}, {u'g', u'b', true},
      {u'b', u'g', true},  {u'b', u'h', true},  {u'b', u'j', false},
      {u'Q', u'W', true},  {u'a', u'z', true},  {u'a', u'x', false}, {u'm', u'k', true},
      {u'p', u'l', true},  {u'l', u'p', true},  {u'q', u'q', false},
  };
  for (const NeighbourCase& c : cases) {
    EXPECT_EQ(keyboard.AreNeighbours(c.a, c.b), c.neighbours)
        << static_cast<char>(c.a) << " " << static_cast<char>(c.b);
  }
  // The order is part of the result: left, right, the row above, then the row below.
  EXPECT_EQ(keyboard.NeighbourKeys(u's'), u"adwezx");
  EXPECT_EQ(keyboard.NeighbourKeys(u'p'), u"ol");
  EXPECT_EQ(keyboard.NeighbourKeys(u'S'), u"adwezx");
  EXPECT_EQ(keyboard.NeighbourKeys(u'1'), u"");
  EXPECT_EQ(keyboard.AllKeys(), u"qwertyuiopasdfghjklzxcvbnm");
}

TEST(KeyboardNeighboursTest, UmlautKeysAnswerThroughTheMasks) {
  const KeyboardNeighbours keyboard(u"qwertzuiop\u00FC+", u"asdfghjkl\u00F6\u00E4#", u"yxcvbnm,.-");
  EXPECT_TRUE(keyboard.AreNeighbours(u'p', u'\u00FC'));
  EXPECT_TRUE(keyboard.AreNeighbours(u'\u00FC', u'p'));
  EXPECT_TRUE(keyboard.AreNeighbours(u'l', u'\u00F6'));
  EXPECT_TRUE(keyboard.AreNeighbours(u'\u00D6', u'L'));  // upper-case input is lowered
  EXPECT_TRUE(keyboard.AreNeighbours(u't', u'z'));
  EXPECT_FALSE(keyboard.AreNeighbours(u'y', u't'));
}

TEST(KeyboardNeighboursTest, SignsAndDigitsAnswerThroughTheMap) {
  const KeyboardNeighbours keyboard(u"1234", u"qwe", u"as-");
  EXPECT_TRUE(keyboard.AreNeighbours(u'1', u'2'));
  EXPECT_TRUE(keyboard.AreNeighbours(u'1', u'q'));
  EXPECT_FALSE(keyboard.AreNeighbours(u'1', u'3'));
  // The minus is at index 2 of the bottom row, directly below e at index 2.
  EXPECT_TRUE(keyboard.AreNeighbours(u'-', u'e'));
  EXPECT_TRUE(keyboard.AreNeighbours(u'e', u'-'));
  EXPECT_FALSE(keyboard.AreNeighbours(u'7', u'q'));  // not on the keyboard
}

TEST(KeyboardNeighboursTest, DeadKeyIsNeitherKeyNorNeighbour) {
  // The blank holds its place in the row: q is at 0 and e at 2, so they don't become neighbours
  // across the gap.
  const KeyboardNeighbours keyboard(u"q ert", u"asdf", u"zxc");
  EXPECT_EQ(keyboard.NeighbourKeys(u'q'), u"a");
  EXPECT_EQ(keyboard.NeighbourKeys(u' '), u"");
  EXPECT_FALSE(keyboard.AreNeighbours(u'q', u' '));
  EXPECT_FALSE(keyboard.AreNeighbours(u'q', u'e'));
  EXPECT_EQ(keyboard.AllKeys(), u"qertasdfzxc");
}

TEST(KeyboardNeighboursTest, CharacterOnTwoKeysCollectsBothNeighbourhoods) {
  // With a at both ends, b comes from the first a and c from the last. The empty rows add nothing.
  const KeyboardNeighbours keyboard(u"abca", u"", u"");
  EXPECT_EQ(keyboard.NeighbourKeys(u'a'), u"bc");
  EXPECT_TRUE(keyboard.AreNeighbours(u'a', u'c'));
}

}  // namespace
}  // namespace tesselin
