/*
 * Checks the model behind the excluded-apps submenu: a foreground item, the open applications, and
 * the excluded ones that are not open. Menu items refer by index to a shared entries table, which
 * supplies the application's key. The tests cover the grouping, escaping and check marks, then how
 * the groups compete for the table's limited room.
 */
#include "tray/ExcludedAppsMenuModel.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(ExcludedAppsMenuModelTest, ForegroundFirstThenOpenAppsThenExcludedNotOpen) {
  const std::vector<AppIdentity> excluded = {{u"code.exe", u"Visual Studio Code"}, {u"pad.exe", u"R&D Pad"}};
  const std::vector<AppIdentity> open = {{u"pad.exe", u"R&D Pad"}, {u"tool.exe", u"tool"}};
  const auto model = BuildExcludedAppsMenuModel(AppIdentity{u"pad.exe", u"R&D Pad"}, excluded, open);
  ASSERT_TRUE(model.foreground);
  EXPECT_EQ(model.foreground->text, u"Include again: R&&D Pad");
  EXPECT_EQ(model.foreground->entry, 0u);
  ASSERT_EQ(model.open.size(), 2u);
  EXPECT_EQ(model.open[0].text, u"R&&D Pad");
  EXPECT_TRUE(model.open[0].checked);
  EXPECT_EQ(model.open[1].text, u"tool");
  EXPECT_FALSE(model.open[1].checked);
  ASSERT_EQ(model.excludedNotOpen.size(), 1u);
  EXPECT_EQ(model.excludedNotOpen[0].text, u"Visual Studio Code");
  EXPECT_TRUE(model.excludedNotOpen[0].checked);
  // One foreground entry, two open and one excluded but not open. pad.exe takes two places, as
  // foreground and as open application, but is not repeated in the last group although it is
  // excluded.
  ASSERT_EQ(model.entries.size(), 4u);
  EXPECT_EQ(model.entries[model.open[1].entry].key, u"tool.exe");
  EXPECT_EQ(model.entries[model.excludedNotOpen[0].entry].key, u"code.exe");

  const auto notExcluded = BuildExcludedAppsMenuModel(AppIdentity{u"tool.exe", u"tool"}, excluded, open);
  EXPECT_EQ(notExcluded.foreground->text, u"Exclude: tool");
  EXPECT_FALSE(BuildExcludedAppsMenuModel(std::nullopt, {}, open).foreground);
}

TEST(ExcludedAppsMenuModelTest, TheTableStopsAtFiveHundredEntries) {
  std::vector<AppIdentity> open, excluded;
  for (int i = 0; i < 600; ++i) {
    // Letter and run length together make each key unique: 0 gives "openAx", 27 gives "openBxx".
    // Repeated keys would blur what the limit alone cuts off.
    open.push_back({u"open" + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(i / 26 + 1, u'x'), u"o"});
    excluded.push_back({u"gone" + std::u16string(i + 1, u'y'), u"g"});
  }
  const auto model = BuildExcludedAppsMenuModel(AppIdentity{u"fg.exe", u"Fg"}, excluded, open);
  EXPECT_EQ(model.entries.size(), kMaxAppEntries);
  // The foreground item takes the first place and open applications fill the remainder, leaving
  // none for the excluded group.
  EXPECT_EQ(model.open.size(), kMaxAppEntries - 1);
  EXPECT_TRUE(model.excludedNotOpen.empty());

  const auto fewOpen = BuildExcludedAppsMenuModel(std::nullopt, excluded, {open.begin(), open.begin() + 10});
  EXPECT_EQ(fewOpen.open.size(), 10u);
  // Without a foreground application, ten open ones leave all other places to the excluded group,
  // whose 600 candidates are cut to fit.
  EXPECT_EQ(fewOpen.excludedNotOpen.size(), kMaxAppEntries - 10);
}

}  // namespace
}  // namespace tesselin
