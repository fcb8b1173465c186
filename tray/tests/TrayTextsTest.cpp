/*
 * Checks the tray's wording and the small decisions beside it by calling plain functions with
 * fixed input, so no tray process or window is needed. Results are compared whole, down to
 * punctuation and line ends, so a change of wording must be made here too. The balloon click test
 * is the one that carries state from step to step; the others compare independent calls or walk a
 * table of cases.
 */
#include "tray/TrayTexts.h"

#include <gtest/gtest.h>

#include "tray/BalloonAction.h"
#include "tray/StaleAppsReport.h"
#include "tray/TrayCommandLine.h"

namespace tesselin {
namespace {

TEST(TrayTexts, TooltipNamesLanguageStateAndVersion) {
  EXPECT_EQ(TrayTooltip(false, true, u"2026.11.27.1423"), u"Kandrel \u2014 English\nVersion 2026.11.27.1423");
  EXPECT_EQ(TrayTooltip(true, true, u"1.2.3.4"), u"Kandrel \u2014 German\nVersion 1.2.3.4");
  EXPECT_EQ(TrayTooltip(false, false, u"1.2.3.4"), u"Kandrel \u2014 English (disabled)\nVersion 1.2.3.4");
  EXPECT_EQ(TrayTooltip(true, false, u"1.2.3.4"), u"Kandrel \u2014 German (disabled)\nVersion 1.2.3.4");
}

TEST(TrayTexts, UpdateBalloons) {
  EXPECT_EQ(UpdateReadyBalloon(u"2027.1.2.0304"),
            (BalloonText{u"Kandrel update", u"Version 2027.1.2.0304 is ready. Click to install.",
                         BalloonKind::Information}));
  struct Case {
    uintptr_t result;
    BalloonText expected;
  };
  // Result 0 shows the second argument, the offered version, and result 1 the third, the running
  // one. Code 77 has no text of its own and gets the same warning as 2.
  const Case cases[] = {
      {0, {u"Kandrel", u"Installing version 2027.1.2.0304. Kandrel restarts by itself in a moment.",
           BalloonKind::Information}},
      {1, {u"Kandrel", u"Kandrel is up to date (2026.12.21.1100).", BalloonKind::Information}},
      {2, {u"Kandrel", u"Couldn't check for updates. Is the PC online?", BalloonKind::Warning}},
      {77, {u"Kandrel", u"Couldn't check for updates. Is the PC online?", BalloonKind::Warning}},
  };
  for (const Case& c : cases) {
    // The streamed result code tells which row failed, since the loop shares one line.
    EXPECT_EQ(UpdateCheckedBalloon(c.result, u"2027.1.2.0304", u"2026.12.21.1100"), c.expected) << c.result;
  }
  // No offer recorded: the version is left empty.
  EXPECT_EQ(UpdateCheckedBalloon(0, u"", u"x").text, u"Installing version . Kandrel restarts by itself in a moment.");
}

TEST(TrayTexts, HotKeyLabels) {
  EXPECT_EQ(EnabledLabel(true), u"Autocorrect on");
  EXPECT_EQ(EnabledLabel(false), u"Autocorrect off");
  // The first argument picks the language, the second says whether autocorrect is on; only the off
  // state adds the bracketed note.
  EXPECT_EQ(LanguageLabel(true, true), u"German");
  EXPECT_EQ(LanguageLabel(false, true), u"English");
  EXPECT_EQ(LanguageLabel(true, false), u"German (autocorrect is off)");
  EXPECT_EQ(LanguageLabel(false, false), u"English (autocorrect is off)");
}

TEST(BalloonAction, EachBalloonDecidesItsClick) {
  // One object runs through all the steps, so their order matters: each expectation depends on the
  // balloons and clicks before it.
  PendingBalloonAction pending;
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::None);
  // An update balloon that times out leaves nothing for a later click.
  pending.BalloonShown(BalloonAction::InstallUpdate);
  pending.BalloonGone();
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::None);
  // Two update balloons clicked: one install per click, none after.
  pending.BalloonShown(BalloonAction::InstallUpdate);
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::InstallUpdate);
  // Taking the action also clears it, so a second click on the same balloon gets None.
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::None);
  pending.BalloonShown(BalloonAction::InstallUpdate);
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::InstallUpdate);
  // A plain balloon over an update balloon takes its click away.
  pending.BalloonShown(BalloonAction::InstallUpdate);
  pending.BalloonShown(BalloonAction::None);
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::None);
  pending.BalloonShown(BalloonAction::OpenMenu);
  // Pending only looks: the action is still there for TakeOnClick on the next line.
  EXPECT_EQ(pending.Pending(), BalloonAction::OpenMenu);
  EXPECT_EQ(pending.TakeOnClick(), BalloonAction::OpenMenu);
}

TEST(TrayCommandLine, OnlyTheExactOptionWithAPathWritesTheReport) {
  struct Case {
    std::vector<std::u16string> arguments;
    bool report;
    std::u16string path;
  };
  // The option must come first and match exactly: upper case, a trailing "=" or an argument before
  // it gives no report and an empty path. The option without a path counts as no report as well,
  // while extra arguments after the path are ignored.
  const Case cases[] = {
      {{}, false, u""},
      {{u"--stale-apps"}, false, u""},
      {{u"--stale-apps", u"C:\\out.txt"}, true, u"C:\\out.txt"},
      {{u"--stale-apps", u"a b.txt", u"more"}, true, u"a b.txt"},
      {{u"--STALE-APPS", u"C:\\out.txt"}, false, u""},
      {{u"--stale-apps=", u"C:\\out.txt"}, false, u""},
      {{u"x", u"--stale-apps", u"C:\\out.txt"}, false, u""},
  };
  for (const Case& c : cases) {
    const TrayCommandLine parsed = ParseTrayCommandLine(c.arguments);
    EXPECT_EQ(parsed.writeStaleAppsReport, c.report) << c.arguments.size();
    EXPECT_EQ(parsed.reportPath, c.path);
  }
}

TEST(StaleAppsReport, ByteOrderMarkTabsAndCrLf) {
  // An empty list still gives the three bytes of the UTF-8 byte order mark.
  EXPECT_EQ(FormatStaleAppsReport({}), "\xEF\xBB\xBF");
  // The flag becomes "older" or "current", and the text turns from UTF-16 into UTF-8: U+00E4 comes
  // out as the bytes C3 A4.
  EXPECT_EQ(FormatStaleAppsReport({{true, u"winword.exe", u"Microsoft Word"}, {false, u"t\u00e4st.exe", u"T\u00e4st"}}),
            "\xEF\xBB\xBF"
            "older\twinword.exe\tMicrosoft Word\r\n"
            "current\tt\xC3\xA4st.exe\tT\xC3\xA4st\r\n");
}

}  // namespace
}  // namespace tesselin
