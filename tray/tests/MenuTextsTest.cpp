#include "tray/MenuTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesselin {
namespace {

TEST(EscapeMenuTextTest, DoublesEveryAmpersand) {
  EXPECT_EQ(EscapeMenuText(u"Tom & Jerry"), u"Tom && Jerry");
  EXPECT_EQ(EscapeMenuText(u"&&x&"), u"&&&&x&&");
  EXPECT_EQ(EscapeMenuText(u""), u"");
  EXPECT_EQ(EscapeMenuText(u"plain"), u"plain");
}

TEST(MenuTextsTest, CountsChooseSingularOrPlural) {
  EXPECT_EQ(ForgetAllQuestion(1),
            u"Forget all 1 learned word?\n\nThey'll be corrected again like any word the dictionary doesn't know.");
  EXPECT_EQ(ForgetAllQuestion(2).substr(0, 27), u"Forget all 2 learned words?");
  EXPECT_EQ(ForgottenNotice({u"teh"}), u"Forgotten: teh");
  EXPECT_EQ(ForgottenNotice({u"a", u"b", u"c"}), u"Forgotten: 3 words");
  EXPECT_EQ(RestartToUpdateText(1), u"Restart it to update");
  EXPECT_EQ(RestartToUpdateText(2), u"Restart them to update");
  EXPECT_EQ(InstallUpdateText(u"2026.12.24.1"), u"Install update (2026.12.24.1)");
  EXPECT_EQ(LearnedWordsTitle(0), u"Learned words");
  EXPECT_EQ(LearnedWordsTitle(21), u"Learned words (21)");
  EXPECT_EQ(OlderWordsTitle(1), u"Older (1)");
}

TEST(MenuTextsTest, HotKeyLabelNamesAKeyHeldElsewhere) {
  EXPECT_EQ(HotKeyLabel(u"Ctrl+Shift+Q", true), u"Ctrl+Shift+Q");
  EXPECT_EQ(HotKeyLabel(u"Ctrl+Shift+Q", false), u"Ctrl+Shift+Q (in use by another app)");
}

TEST(MenuTextsTest, ItemsTakeTheirHotKeyAfterATabAndNoTabWithoutOne) {
  EXPECT_EQ(WithHotKey(kEnabledItem, u"Ctrl+Shift+Q"), u"&Enabled\tCtrl+Shift+Q");
  EXPECT_EQ(WithHotKey(kEnabledItem, u""), u"&Enabled");
  EXPECT_EQ(LearnedWordsItem(3), u"&Learned words (3)");
  // The stale line escapes the names it joins.
  EXPECT_EQ(StaleAppsLine(u"R&D Pad"), u"Still on the old version: R&&D Pad");
}

TEST(MenuTextsTest, AccessKeysAreUniqueWithinEachMenu) {
  const auto keyOf = [](std::u16string_view text) {
    const size_t at = text.find(u'&');
    return at == std::u16string_view::npos || at + 1 >= text.size() ? u'\0'
                                                                    : static_cast<char16_t>(text[at + 1] | 0x20);
  };
  const std::vector<std::u16string> mainItems = {kEnabledItem,         kEnglishItem,        kGermanItem,
                                                 kExcludedAppsItem,    LearnedWordsItem(0), kStartWithWindowsItem,
                                                 kShowPopupItem,       kHighlightColorItem, kKeyboardShortcutsItem,
                                                 kCheckForUpdatesItem, kUpdateNowItem,      kExitItem};
  std::vector<std::u16string> colors;
  for (const char16_t* name : {u"White", u"Blue", u"Green", u"Yellow", u"Orange", u"Purple", u"Windows accent color"}) {
    colors.push_back(HighlightColorItem(name));
  }
  colors.push_back(kStrongColorsItem);
  EXPECT_EQ(colors[6], u"Windows &accent color");
  for (const std::vector<std::u16string>* menu :
       std::initializer_list<const std::vector<std::u16string>*>{&mainItems, &colors}) {
    std::u16string keys;
    for (const std::u16string& item : *menu) {
      const char16_t key = keyOf(item);
      EXPECT_NE(key, u'\0') << std::string(item.begin(), item.end());
      EXPECT_EQ(keys.find(key), std::u16string::npos) << std::string(item.begin(), item.end());
      keys += key;
    }
  }
}

TEST(MenuTextsTest, ApplicationTextsEscapeOnlyMenuItems) {
  EXPECT_EQ(ForegroundAppItemText(u"R&D Pad", false), u"Exclude: R&&D Pad");
  EXPECT_EQ(ForegroundAppItemText(u"Notepad", true), u"Include again: Notepad");
  EXPECT_EQ(ExclusionToggledNotice(u"R&D Pad", true), u"Autocorrect on in R&D Pad");
  EXPECT_EQ(ExclusionToggledNotice(u"Notepad", false), u"Autocorrect off in Notepad");
  EXPECT_EQ(RestartNoticeText(u"Notepad and Word"),
            u"Restart Notepad and Word to use the new version there. Apps opened since the update already have it.");
}

}  // namespace
}  // namespace tesselin
