/*
 * Tests the merging of open windows into one entry per application and the choice of older ones,
 * with plain data and lambdas instead of real processes.
 */
#include "tray/StaleApps.h"

#include <gtest/gtest.h>

#include <map>

namespace tesselin {
namespace {

TEST(CollectAppsHoldingTipTest, OneEntryPerKeyInFirstSeenOrderWithExplorerAndExcludedLeftOut) {
  const std::vector<OpenApp> open = {
      {{u"writer.exe", u"Writer"}, 20},   {{u"explorer.exe", u"Explorer"}, 4}, {{u"pad.exe", u"Pad"}, 30},
      {{u"writer.exe", u"Writer"}, 21},   {{u"pad.exe", u"Pad"}, 30},          {{u"code.exe", u"Code"}, 40},
      {{u"plain.exe", u"Plain"}, 50},
  };
  const std::map<uint32_t, TipHold> holds = {
      {20, TipHold::Current}, {4, TipHold::Other}, {30, TipHold::Current},
      {21, TipHold::Other},   {40, TipHold::Other}, {50, TipHold::None},
  };
  std::vector<uint32_t> checked;
  const auto entries = CollectAppsHoldingTip(
      open, [](std::u16string_view key) { return key == u"code.exe"; },
      [&](uint32_t pid) {
        checked.push_back(pid);
        return holds.at(pid);
      });
  // Explorer's 4 and the excluded 40 are not examined, and the repeated 30 is examined once. 21 is
  // examined although 20 already gave writer.exe an entry, since a later process can turn it
  // older.
  EXPECT_EQ(checked, (std::vector<uint32_t>{20, 30, 21, 50}));
  // plain.exe was examined but holds no build, so it gets no entry.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].identity.key, u"writer.exe");
  EXPECT_TRUE(entries[0].older);  // one of its two processes holds the old build
  EXPECT_EQ(entries[1].identity.key, u"pad.exe");
  EXPECT_FALSE(entries[1].older);
}

TEST(OlderAppsTest, OnlyOlderEntriesSortedByDisplayName) {
  const std::vector<StaleAppEntry> entries = {
      {{u"z.exe", u"zed"}, true}, {{u"c.exe", u"Current"}, false}, {{u"a.exe", u"Alpha"}, true}};
  const auto older = OlderApps(entries);
  ASSERT_EQ(older.size(), 2u);
  // Alpha comes last in the input, so this fails if the input order is kept.
  EXPECT_EQ(older[0].displayName, u"Alpha");
  EXPECT_EQ(older[1].displayName, u"zed");
}

}  // namespace
}  // namespace tesselin
