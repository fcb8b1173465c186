/*
 * Runs the stale-application scan and the restart notice against real child processes that load
 * either the built DLL or a copy with another header stamp. The machine-wide registration tells
 * the scanner which build is current, so the fixture points it at the built DLL and puts the
 * former value back afterwards. A test starts its holders, waits for their windows and then scans;
 * the notice tests pass the result to RunRestartNotice with a lambda in place of the balloon. The
 * tests share registry keys and one temp folder, so two of them must not run at once.
 */
#include "tray/win/StaleAppScan.h"


#include <gtest/gtest.h>

#include "common/win/ExcludedApps.h"
#include "common/win/Settings.h"
#include "common/win/UserFolder.h"
#include "tray/tests/AppChildren.h"
#include "tray/tests/TrayTestSupport.h"
#include "tray/win/RestartNotice.h"

namespace tesselin {
namespace {

using testing::AppChildren;
using testing::Quoted;
using testing::ReadBytes;
using testing::WaitForWindow;
using testing::WriteBytes;

void RegisterTipPath(const std::u16string& path) {
  // The null value name writes the key's default value. The size is in bytes and counts the
  // terminating zero: a path of 10 characters gives 22.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, REG_SZ, WidePtr(path),
                  static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
}

// The DOS header holds the PE header's offset at 0x3C, so the image needs at least 64 bytes; SetUp
// has checked the DLL's size before this is used.
uint32_t PeOffset(const std::string& image) {
  uint32_t p = 0;
  memcpy(&p, image.data() + 0x3C, 4);
  return p;
}

// A copy of the DLL that differs from it in one header number only.
std::string WithTimeDateStamp(std::string image, uint32_t stamp) {
  // The stamp lies 8 bytes into the PE header: 4 for the signature, then 4 for the machine type
  // and section count.
  memcpy(image.data() + PeOffset(image) + 8, &stamp, 4);
  return image;
}

class StaleAppScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ClearUserState(PerUserFolder());
    // Read before the first assertion, because TearDown runs even when SetUp stops at one and then
    // needs the former value.
    wchar_t previous[260] = {};
    DWORD bytes = sizeof previous;
    hadRegistration_ = RegGetValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                                    previous, &bytes) == ERROR_SUCCESS;
    previousRegistration_ = FromWide(previous);

    newDll_ = testing::ProgramFolder() + u"TesselinTIP.dll";
    const std::string image = ReadBytes(newDll_);
    ASSERT_GT(image.size(), 4096u) << "the DLL is built beside the test";
    const auto newStamp = FileModuleStamp(newDll_);
    ASSERT_TRUE(newStamp);
    folder_ = testing::TempFilePath(u"tesselin-stale-scan\\");
    CreateDirectoryW(WidePtr(folder_), nullptr);
    CreateDirectoryW(WidePtr(folder_ + u"old"), nullptr);
    CreateDirectoryW(WidePtr(folder_ + u"shell"), nullptr);
    oldDll_ = folder_ + u"old\\TesselinTIP.dll";
    ASSERT_TRUE(WriteBytes(oldDll_, WithTimeDateStamp(image, newStamp->timeDateStamp - 86400)));
    // explorer.exe: the test tool under the shell's name.
    ASSERT_TRUE(WriteBytes(folder_ + u"shell\\explorer.exe", ReadBytes(testing::ProgramFolder() + u"tool.exe")));
    RegisterTipPath(newDll_);
  }

  void TearDown() override {
    // The children go first: Windows does not let the file of a loaded DLL be overwritten, and the
    // next SetUp writes the old copy again.
    children_.EndAll();
    if (hadRegistration_) {
      RegisterTipPath(previousRegistration_);
    } else {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
    }
    testing::ClearUserState(PerUserFolder());
  }

  DWORD StartHolder(const char16_t* program, const std::u16string& title, const std::u16string& dll) {
    const DWORD id = children_.Start(program, u"--load " + Quoted(dll) + u" --window " + Quoted(title));
    // An EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_NE(WaitForWindow(title), nullptr) << "no window";
    return id;
  }

  std::u16string newDll_, oldDll_, folder_;
  std::u16string previousRegistration_;
  // Tells a missing registration from an empty one, so that TearDown deletes the value instead of
  // leaving an empty string behind.
  bool hadRegistration_ = false;
  AppChildren children_;
};

TEST_F(StaleAppScanTest, TheRegisteredStampComesFromAWellFormedFileOnly) {
  EXPECT_EQ(RegisteredTipPath(), newDll_);
  EXPECT_EQ(RegisteredTipStamp(), FileModuleStamp(newDll_));
  EXPECT_NE(FileModuleStamp(oldDll_), FileModuleStamp(newDll_));

  std::string image = ReadBytes(newDll_);
  std::string pe32 = image, negative = image;
  // The optional header starts at 24, after the 4-byte signature and the 20-byte file header. Its
  // first two bytes, 0B 01, read as 0x010B, the mark of a 32-bit image.
  pe32[PeOffset(image) + 24] = 0x0B;
  pe32[PeOffset(image) + 25] = 0x01;
  // 0x3F is the top byte of the offset stored at 0x3C, so 0x80 makes that offset negative when
  // read as a signed number.
  negative[0x3F] = char(0x80);
  const struct {
    const char16_t* name;
    // 63 bytes is one short of a DOS header, while the 5000 letters below are long enough but lack
    // its signature.
    std::string bytes;
  } files[] = {{u"short.dll", image.substr(0, 63)},
               {u"text.dll", std::string(5000, 'x')},
               {u"pe32.dll", pe32},
               {u"negative.dll", negative}};
  for (const auto& file : files) {
    ASSERT_TRUE(WriteBytes(folder_ + file.name, file.bytes));
    RegisterTipPath(folder_ + file.name);
    EXPECT_FALSE(RegisteredTipStamp()) << file.bytes.size();
  }
  RegisterTipPath(folder_ + u"missing.dll");
  EXPECT_FALSE(RegisteredTipStamp());
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
  EXPECT_EQ(RegisteredTipPath(), u"");
  StaleAppScanner scanner;
  EXPECT_TRUE(scanner.ScanAppsHoldingTip().empty());
}

TEST_F(StaleAppScanTest, OlderAndCurrentHoldersAreReportedButNeverExplorerOrAnExcludedApp) {
  StartHolder(u"tray_test_app.exe", u"Current holder", newDll_);
  StartHolder(u"tool.exe", u"Old holder", oldDll_);
  // The shell's own process (by its name) holds the old build too.
  ASSERT_NE(children_.StartPath(folder_ + u"shell\\explorer.exe",
                                u"--load " + Quoted(oldDll_) + u" --window \"Explorer holder\""),
            0u);
  ASSERT_NE(WaitForWindow(u"Explorer holder"), nullptr);
  // The old holder on top, so that the scan meets it first.
  SetWindowPos(WaitForWindow(u"Old holder"), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  const std::u16string report = folder_ + u"report.txt";
  ASSERT_TRUE(WriteBytes(report, "stale content that must go"));
  // The real program writes the report, as the "--stale-apps" option asks.
  ASSERT_EQ(testing::TrayProcess::RunToEnd(u"--stale-apps " + Quoted(report)), 0);
  // The report is UTF-8 with a byte order mark, tabs between columns and CRLF line ends. The old
  // holder comes first because its window was raised, and Explorer has no line although it loaded
  // the old build.
  EXPECT_EQ(ReadBytes(report),
            "\xEF\xBB\xBF"
            "older\ttool.exe\ttool\r\n"
            "current\ttray_test_app.exe\tR&D Test Pad\r\n");

  StaleAppScanner scanner;
  const std::vector<AppIdentity> stale = scanner.ListStaleApps();
  ASSERT_EQ(stale.size(), 1u);
  EXPECT_EQ(stale[0].key, u"tool.exe");

  // A second process of the current application with the old build: one
  // entry, now older.
  StartHolder(u"tray_test_app.exe", u"Second pad", oldDll_);
  // Under load a just-started process has once been seen without its module
  // yet; a fresh scan is tried again for a short while.
  std::vector<StaleAppEntry> entries;
  for (int attempt = 0; attempt < 30; ++attempt, Sleep(100)) {
    // Each try needs a new scanner: one that met the process before its module was loaded would
    // keep the None answer for 30 seconds, while the sleeps here add up to only 3.
    entries = StaleAppScanner().ScanAppsHoldingTip();
    if (entries.size() == 2 && entries[0].older && entries[1].older) break;
  }
  ASSERT_EQ(entries.size(), 2u);
  for (const StaleAppEntry& entry : entries) {
    EXPECT_TRUE(entry.older) << std::string(entry.identity.key.begin(), entry.identity.key.end());
  }

  // Excluded applications are never reported.
  RegSetKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, L"tool.exe", REG_SZ, L"tool", 10);
  // This scanner has already reported tool.exe, so an exclusion must take effect even for a
  // process whose answer is cached.
  entries = scanner.ScanAppsHoldingTip();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].identity.key, u"tray_test_app.exe");
}

TEST_F(StaleAppScanTest, AProcessThatLoadsTheDllLaterIsFoundOnceThirtySecondsHavePassed) {
  uint64_t now = 1000;
  // The clock reads the local variable by reference, so adding to it moves the scanner's time
  // without waiting.
  StaleAppScanner scanner([&] { return now; });
  const DWORD late = children_.Start(u"tool.exe", u"--window \"Late loader\" --load-on-message " + Quoted(oldDll_));
  HWND window = WaitForWindow(u"Late loader");
  ASSERT_NE(window, nullptr);
  // Found by its title as soon as it is made; the scan lists only shown windows.
  for (int i = 0; i < 250 && !IsWindowVisible(window); ++i) Sleep(20);
  ASSERT_TRUE(IsWindowVisible(window));
  auto hasTool = [&] {
    for (const StaleAppEntry& entry : scanner.ScanAppsHoldingTip()) {
      if (entry.identity.key == u"tool.exe") return true;
    }
    return false;
  };
  EXPECT_FALSE(hasTool());
  // Sent, not posted, so the load is finished before the next scan; the 1 confirms it.
  ASSERT_EQ(SendMessageW(window, WM_APP, 0, 0), 1);  // now it holds the old build
  // The first scan stored None at 1000. The scans at 21000 and 30999 still use it, the latter at
  // age 29999, and 31000 reaches the limit. A hit must not renew the entry, or the last scan would
  // miss the DLL too.
  now += 20000;
  EXPECT_FALSE(hasTool()) << "examined less than 30 s ago";
  now += 9999;
  EXPECT_FALSE(hasTool());
  now += 1;
  EXPECT_TRUE(hasTool());
  // A holder keeps its answer: the cached entry is not examined again.
  EXPECT_EQ(scanner.CheckProcess(late, *RegisteredTipStamp()), TipHold::Other);
}

class RestartNoticeTest : public StaleAppScanTest {
 protected:
  std::u16string ReadText(const wchar_t* name) {
    wchar_t text[1024] = {};
    DWORD bytes = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
        ERROR_SUCCESS) {
      // A marker of its own, because an empty text is a real result: a silent run records an empty
      // list of applications.
      return u"<missing>";
    }
    return FromWide(text);
  }
  HWND Window() {
    // Made on first use and then kept, so that arming and KillTimer refer to the same window.
    if (!window_) window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return window_;
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    // The base version must still run: it ends the children and restores the registration.
    StaleAppScanTest::TearDown();
  }
  HWND window_ = nullptr;
};

TEST_F(RestartNoticeTest, SilentWhenNothingIsStaleAndNotArmedOnceTheVersionIsRecorded) {
  int balloons = 0;
  // The comma expression counts the call and then reports the balloon as taken.
  auto balloon = [&](const std::u16string&, const std::u16string&) { return ++balloons, true; };
  StaleAppScanner scanner;
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
  EXPECT_TRUE(ArmRestartNotice(Window(), u"2026.12.21.1200"));
  EXPECT_EQ(RunRestartNotice(u"2026.12.21.1200", scanner.Scan(), balloon), RestartNoticeOutcome::NoStamp);
  // Without a stamp nothing can be judged, so the version stays unrecorded and the notice can
  // still run for it.
  EXPECT_EQ(ReadText(kRestartNoticeVersionValue), u"<missing>");

  RegisterTipPath(newDll_);
  StartHolder(u"tray_test_app.exe", u"Up to date", newDll_);
  // The same scanner found no registration a moment ago, so a missing one must not be remembered
  // between scans.
  EXPECT_EQ(RunRestartNotice(u"2026.12.21.1200", scanner.Scan(), balloon), RestartNoticeOutcome::Silent);
  EXPECT_EQ(balloons, 0);
  EXPECT_EQ(ReadText(kRestartNoticeVersionValue), u"2026.12.21.1200");
  EXPECT_EQ(ReadText(kRestartNoticeAppsValue), u"");
  EXPECT_FALSE(ArmRestartNotice(Window(), u"2026.12.21.1200"));
  EXPECT_TRUE(ArmRestartNotice(Window(), u"2026.12.22.0900"));
  KillTimer(Window(), RESTART_NOTICE_TIMER);
}

TEST_F(RestartNoticeTest, OneBalloonPerVersionAndAFailedBalloonRecordsNothing) {
  StartHolder(u"tool.exe", u"Old tool", oldDll_);
  StartHolder(u"tray_test_app.exe", u"Old pad", oldDll_);
  StaleAppScanner scanner;
  std::vector<std::pair<std::u16string, std::u16string>> shown;
  bool shellTakesIt = false;
  auto balloon = [&](const std::u16string& title, const std::u16string& text) {
    shown.emplace_back(title, text);
    return shellTakesIt;
  };
  EXPECT_EQ(RunRestartNotice(u"2026.12.21.1200", scanner.Scan(), balloon), RestartNoticeOutcome::BalloonFailed);
  // With nothing recorded, the same version can be tried again below.
  EXPECT_EQ(ReadText(kRestartNoticeVersionValue), u"<missing>");

  shellTakesIt = true;
  EXPECT_EQ(RunRestartNotice(u"2026.12.21.1200", scanner.Scan(), balloon), RestartNoticeOutcome::Shown);
  // The refused attempt is in the list as well, so the accepted balloon is the second entry.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].first, u"Kandrel 2026.12.21.1200");
  EXPECT_EQ(shown[1].second,
            u"Restart R&D Test Pad and tool to use the new version there. Apps opened since the update already have "
            u"it.");
  EXPECT_EQ(ReadText(kRestartNoticeVersionValue), u"2026.12.21.1200");
  EXPECT_EQ(ReadText(kRestartNoticeAppsValue), u"R&D Test Pad and tool");
  EXPECT_FALSE(ArmRestartNotice(Window(), u"2026.12.21.1200"));
}

}  // namespace
}  // namespace tesselin
