#include "tray/HotKeyChoices.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(HotKeyChoicesTest, StoredValuesRoundTripAndBadOnesAreRefused) {
  const struct {
    uint32_t stored;
    bool usable;
    HotKeyCombo combo;
  } cases[] = {
      {0x00060051, true, {kModControl | kModShift, 'Q'}},
      {0x00070041, true, {kModControl | kModShift | kModAlt, 'A'}},
      {0, true, kHotKeyOff},
      {0x00100051, false, {}},  // MOD_NOREPEAT is no choice of the user
      {0x000600FF, false, {}},  // no such key
      {0xFFFFFFFF, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    HotKeyCombo combo{1, 1};
    ASSERT_EQ(HotKeyFromStored(c.stored, combo), c.usable);
    if (!c.usable) continue;
    EXPECT_EQ(combo, c.combo);
    EXPECT_EQ(StoredHotKey(combo), c.stored);
  }
}

TEST(HotKeyChoicesTest, NamesInTheUsualOrder) {
  EXPECT_EQ(HotKeyText({kModShift | kModControl, 'Q'}), u"Ctrl+Shift+Q");
  EXPECT_EQ(HotKeyText({kModShift | kModAlt | kModControl, 'L'}), u"Ctrl+Alt+Shift+L");
  EXPECT_EQ(HotKeyText({kModWin, 0x7B}), u"Win+F12");
  EXPECT_EQ(HotKeyText({kModControl, 0x20}), u"Ctrl+Key 0x20");
  EXPECT_EQ(HotKeyText(kHotKeyOff), u"");
}

TEST(HotKeyChoicesTest, EachHotKeyOffersItsDefaultFirstAndNoCombinationTwice) {
  const auto& offers = HotKeyOffers();
  EXPECT_EQ(HotKeyText(offers[0].Default()), u"Ctrl+Shift+Q");
  EXPECT_EQ(HotKeyText(offers[1].Default()), u"Ctrl+Shift+W");
  std::vector<HotKeyCombo> all;
  for (const HotKeyOffer& offer : offers) {
    for (const HotKeyCombo& choice : offer.choices) {
      EXPECT_FALSE(choice.Off());
      for (const HotKeyCombo& seen : all) EXPECT_FALSE(seen == choice);
      all.push_back(choice);
    }
  }
}

}  // namespace
}  // namespace tesselin
