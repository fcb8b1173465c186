#include "tray/LearnedWordsMenu.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(LearnedWordsForMenuTest, NewestFirstLearnedOnlyAndEachWordOnceIgnoringAsciiCase) {
  const LearnedWordsList list = {
      {u"teh", 2}, {u"once", 1}, {u"Hallo", 3}, {u"hallo", 2}, {u"Über", 2}, {u"über", 2}, {u"gone", 0},
  };
  // "hallo" is newer than "Hallo" and wins; Ü is not folded, so both stay.
  EXPECT_EQ(LearnedWordsForMenu(list), (std::vector<std::u16string>{u"über", u"Über", u"hallo", u"teh"}));
  EXPECT_TRUE(LearnedWordsForMenu({}).empty());
}

TEST(LearnedWordsLayoutTest, OlderAppearsPastTwentyAndItemsStopAtAThousand) {
  const struct {
    size_t listed, items, first, older;
  } cases[] = {
      {0, 0, 0, 0}, {1, 1, 1, 0}, {20, 20, 20, 0}, {21, 21, 20, 1}, {1000, 1000, 20, 980}, {1500, 1000, 20, 1480},
  };
  for (const auto& c : cases) {
    const LearnedWordsLayout layout = LayoutLearnedWords(c.listed);
    EXPECT_EQ(layout.itemCount, c.items) << c.listed;
    EXPECT_EQ(layout.firstCount, c.first) << c.listed;
    EXPECT_EQ(layout.olderTitleCount, c.older) << c.listed;
    EXPECT_EQ(layout.hasOlder(), c.older > 0) << c.listed;
  }
}

}  // namespace
}  // namespace tesselin
