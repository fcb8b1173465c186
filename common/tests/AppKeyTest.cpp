#include "common/AppKey.h"

#include <gtest/gtest.h>

#include "common/KnownApps.h"

namespace tesselin {
namespace {

TEST(AppKey, FromPath) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Program Files\\Microsoft VS Code\\Code.EXE", u"code.exe"},
      {u"C:/tools/NotePad.exe", u"notepad.exe"},
      {u"C:\\a/b\\Mixed/Last.Exe", u"last.exe"},
      {u"NoSeparator.EXE", u"noseparator.exe"},
      {u"C:\\Apps\\\u00C4rger.exe", u"\u00C4rger.exe"},
      {u"C:\\trailing\\", u""},
  };
  for (const auto& [path, key] : cases) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    EXPECT_EQ(AppKeyFromPath(path), key);
  }
}

TEST(KnownApps, TableAndDisplayNames) {
  const auto apps = KnownApps();
  ASSERT_EQ(apps.size(), 23u);
  EXPECT_EQ(apps.front().key, u"windowsterminal.exe");
  EXPECT_EQ(apps.back().key, u"enpass.exe");
  for (const KnownApp& app : apps) EXPECT_EQ(LowerKeyCase(app.key), app.key);
  EXPECT_EQ(KnownAppDisplayName(u"code - insiders.exe"), u"Visual Studio Code - Insiders");
  EXPECT_EQ(KnownAppDisplayName(u"conhost.exe"), u"Console windows (cmd, PowerShell)");
  EXPECT_EQ(KnownAppDisplayName(u"Code.exe"), u"");
  EXPECT_EQ(KnownAppDisplayName(u"notepad.exe"), u"");
}

}  // namespace
}  // namespace tesselin
