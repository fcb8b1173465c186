#include "tray/MenuTexts.h"

#include <gtest/gtest.h>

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
