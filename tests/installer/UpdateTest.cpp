// The whole update path: an older build's tray program, whose manifest URL
// names a loopback HTTPS server, is asked to "Update now". It fetches the
// signed manifest offering this build, downloads the installer it names,
// checks its digest and starts it; that installer replaces the older
// installation and starts the newer tray program.
#include <gtest/gtest.h>

#include <string>

#include "TesselinVersion.h"
#include "tests/installer/InstallerSupport.h"

namespace tesselin::installertest {
namespace {

constexpr auto& kVersion = kVersionTextW;
constexpr int kUpdateNow = 1014;  // ID_UPDATE_NOW of the tray window

TEST(UpdateTest, OlderTrayDownloadsChecksAndStartsTheNewerInstaller) {
  const std::wstring older = PathFromEnvironment("TESSELIN_OLDER_SETUP");
  const std::wstring published = PathFromEnvironment("TESSELIN_PUBLISHED_SETUP");
  const std::wstring serverLog = PathFromEnvironment("TESSELIN_UPDATE_SERVER_LOG");
  ASSERT_TRUE(FileExists(older) && FileExists(published));
  ASSERT_TRUE(Uninstall());

  ASSERT_EQ(RunInstaller(older, kSilent), 0);
  ASSERT_TRUE(WaitFor([] { return TrayProcessId() != 0; }));
  const DWORD olderTray = TrayProcessId();
  // Held, so that Wine cannot give the newer tray program the older one's
  // process id (it hands out ids again soon after a process ends).
  const UniqueHandle olderProcess(OpenProcess(SYNCHRONIZE, FALSE, olderTray));
  ASSERT_TRUE(olderProcess.Valid());
  ASSERT_NE(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L""), kVersion);

  ASSERT_TRUE(PostMessageW(FindWindowW(L"TesselinTrayWindow", nullptr), WM_COMMAND, kUpdateNow, 0));

  // The newer installer ran: this build is installed and its tray program runs.
  ASSERT_TRUE(WaitFor(
      [&] {
        return ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L"") == kVersion &&
               TrayProcessId() != 0 && TrayProcessId() != olderTray;
      },
      90000))
      << "the newer installation did not come";
  EXPECT_EQ(_wcsicmp(TrayProgramPath().c_str(), InstalledPath(L"TesselinTray.exe").c_str()), 0);
  EXPECT_EQ(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")), ReadFileBytes(TestProgramFolder() + L"TesselinTIP.dll"));

  // What ran was the published installer, fetched from the server and stored in a folder of its own in the
  // per-user folder's Updates.
  const std::wstring downloads = PerUserFolder() + L"\\Updates\\";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((downloads + L"????????????????????????????????").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no download folder";
  FindClose(search);
  EXPECT_EQ(ReadFileBytes(downloads + found.cFileName + L"\\Tesselin-Update.exe"), ReadFileBytes(published));
  const std::string log = ReadFileBytes(serverLog);
  EXPECT_NE(log.find("/update.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("/Tesselin-Setup-"), std::string::npos) << log;
  ASSERT_TRUE(Uninstall());
}

}  // namespace
}  // namespace tesselin::installertest
