// The real installer in a fresh Wine prefix: silent installs, the choice of
// "Start with Windows", the uninstaller, and an installation whose text
// service cannot be registered.
#include <gtest/gtest.h>

#include <msctf.h>

#include <string>

#include "TesselinVersion.h"
#include "common/win/ServiceIds.h"
#include "tests/installer/InstallerSupport.h"

namespace tesselin::installertest {
namespace {

constexpr auto& kVersion = kVersionTextW;
// The quotes are part of the stored value, as the path contains a space.
constexpr wchar_t kRunCommand[] = L"\"C:\\Program Files\\Kandrel\\TesselinTray.exe\"";
// GUID_TFCAT_TIPCAP_SYSTRAYSUPPORT
constexpr GUID kSystraySupport = {0x25504fb4, 0x7bab, 0x4bc1, {0x9c, 0x69, 0xcf, 0x81, 0x89, 0x0f, 0x0e, 0xf5}};

// The placeholder lets a missing value be compared and printed like any other text.
std::wstring RunValue() { return ReadString(HKEY_CURRENT_USER, kRunKey, L"TesselinTray").value_or(L"<none>"); }

// Windows paths ignore case, so the registry may spell one differently. Only the text is compared:
// a short name or another route to the same file does not match.
bool SameFile(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// Each test starts and ends without an installation. A failed assertion in SetUp skips the test's
// body, but TearDown still runs and tries to clean up.
class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setup_ = PathFromEnvironment("TESSELIN_SETUP");
    ASSERT_FALSE(setup_.empty()) << "TESSELIN_SETUP names the installer under test";
    ASSERT_TRUE(FileExists(setup_));
    ASSERT_TRUE(Uninstall()) << "left from before: " << Describe(FindLeftovers());
  }
  void TearDown() override { Uninstall(); }

  // Checks files, COM registration, framework record, uninstall entry and tray program after an
  // install. A failed ASSERT in here leaves just this helper, and the calling test goes on.
  void ExpectInstalledAndRunning() {
    for (const wchar_t* file : {L"TesselinTIP.dll", L"TesselinTray.exe", L"uninstall.exe",
                                L"dictionaries\\en_US.txt", L"dictionaries\\de_DE_counts.bin"})
      EXPECT_TRUE(FileExists(InstalledPath(file))) << "missing: " << std::string(file, file + wcslen(file));

    const std::wstring server = ServerKey();
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, server, nullptr).value_or(L"<none>"), L"Kandrel");
    EXPECT_TRUE(SameFile(ReadString(HKEY_LOCAL_MACHINE, server + L"\\InprocServer32", nullptr).value_or(L""),
                         InstalledPath(L"TesselinTIP.dll")));
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, server + L"\\InprocServer32", L"ThreadingModel").value_or(L""),
              L"Apartment");

    // The profile and both categories, as the framework records them.
    const std::wstring profile =
        FrameworkRecord() + L"\\LanguageProfile\\0x0000ffff\\" + GuidText(kTextServiceProfile);
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, profile, L"Description").value_or(L"<none>"), L"Kandrel");
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, profile, L"Enable").value_or(0), 1u);
    // Its icon is the tray program's.
    EXPECT_TRUE(SameFile(ReadString(HKEY_LOCAL_MACHINE, profile, L"IconFile").value_or(L""),
                         InstalledPath(L"TesselinTray.exe")));
    // The fallback is 9 because 0 is the expected index; with 0 as fallback a missing value would
    // pass.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, profile, L"IconIndex").value_or(9), 0u);
    // The framework's record lists each pairing twice, by category and by item, and both
    // directions have to be there.
    for (const GUID& category : {GUID_TFCAT_TIP_SPEECH, kSystraySupport}) {
      const std::wstring item = GuidText(kTextServiceClsid);
      EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE,
                            FrameworkRecord() + L"\\Category\\Category\\" + GuidText(category) + L"\\" + item));
      EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE,
                            FrameworkRecord() + L"\\Category\\Item\\" + item + L"\\" + GuidText(category)));
    }

    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName").value_or(L""), L"Kandrel");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L""), kVersion);
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher").value_or(L""), L"Kandrel");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString").value_or(L""),
              L"\"" + InstalledPath(L"uninstall.exe") + L"\"");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"URLInfoAbout").value_or(L"").rfind(L"https://", 0), 0u);
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"HelpLink").value_or(L"").rfind(L"https://", 0), 0u);
    // Today, as yyyymmdd.
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t today[16];
    // Month and day are padded with zeros, so the seventh of March ends in "0307".
    swprintf(today, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallDate").value_or(L""), today);
    // The version's first two numbers: year and month.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"VersionMajor").value_or(0),
              static_cast<DWORD>(_wtoi(kVersion)));
    // _wtoi stops at the first character that is no digit, so the call above reads just the first
    // number. Adding 5 skips its four digits and the separator to reach the second.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"VersionMinor").value_or(0),
              static_cast<DWORD>(_wtoi(kVersion + 5)));
    // The installer's figure must equal the sum over the files on disk now, rounded up the same
    // way, so a file put into the folder before this line would break the check.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize").value_or(0),
              InstalledKilobytes(kInstallFolder));
    EXPECT_TRUE(FileExists(InstalledPath(L"COPYING.txt")));
    EXPECT_TRUE(FileExists(StartMenuShortcut()));

    // The mutex and the window are both awaited, as TrayProgramPath finds the program through its
    // window and would return an empty path without one.
    ASSERT_TRUE(WaitFor([] { return TrayRunning() && TrayProcessId() != 0; })) << "the tray program was not started";
    EXPECT_TRUE(SameFile(TrayProgramPath(), InstalledPath(L"TesselinTray.exe"))) << "tray runs from elsewhere";
  }

  std::wstring setup_;
};

TEST_F(InstallerTest, SilentInstallRegistersTheServiceAndStartsTheTray) {
  ASSERT_EQ(RunInstaller(setup_, kSilent), 0);
  ExpectInstalledAndRunning();
  EXPECT_TRUE(WaitFor([] { return RunValue() == kRunCommand; })) << "Run value: " << std::string(RunValue().begin(), RunValue().end());

  // An application that the user types in gets the installed service, which
  // corrects with the installed dictionaries while the tray program runs
  // ("teh" at the start of the document becomes "The").
  TextHost application;
  // The host is a local of this test, so it is stopped, and its hold on the DLL ends, before
  // TearDown runs the uninstaller.
  ASSERT_TRUE(application.Start(L"C:\\texthost-report.txt"));
  EXPECT_EQ(application.report(), "module C:\\Program Files\\Kandrel\\TesselinTIP.dll\ntext The \n");
}

TEST_F(InstallerTest, NsisOwnSilentSwitchInstallsTheSame) {
  ASSERT_EQ(RunInstaller(setup_, L"/S"), 0);
  ExpectInstalledAndRunning();
}

TEST_F(InstallerTest, StartWithWindowsIsOnUnlessRefusedAndAnUpgradeKeepsTheUsersChoice) {
  struct Case {
    const char* what;
    bool installedBefore;
    bool runValueBefore;  // only when installed before
    const wchar_t* switches;
    bool runValueAfter;
  };
  // The second case, for example, installs, waits for the Run value, deletes it as the user would,
  // installs again with plain /S and expects the value to stay away.
  const Case cases[] = {
      {"fresh install, refused on the command line", false, false, L"/S /NOSTARTWITHWINDOWS", false},
      {"upgrade, the user had switched it off", true, false, L"/S", false},
      {"upgrade, the user had it on", true, true, L"/S", true},
      {"upgrade, on, refused on the command line", true, true, L"/S /NOSTARTWITHWINDOWS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from nothing, so the choice made in the case before cannot carry over.
    ASSERT_TRUE(Uninstall());
    if (c.installedBefore) {
      ASSERT_EQ(RunInstaller(setup_, L"/S"), 0);
      // The tray program's first start has set it; the user may switch it off.
      ASSERT_TRUE(WaitFor([] { return StartWithWindowsApplied() && RunValue() == kRunCommand; }));
      // Deleted only after the wait above, since the tray program's first start could otherwise
      // write the value after the deletion.
      if (!c.runValueBefore) RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"TesselinTray");
    }
    ASSERT_EQ(RunInstaller(setup_, c.switches), 0);
    // Waiting comes first because a missing Run value proves little until the tray program has
    // acted on the choice.
    EXPECT_TRUE(WaitFor([] { return TrayRunning() && StartWithWindowsApplied(); }))
        << "the tray program runs either way, and has seen the choice";
    if (c.runValueAfter)
      EXPECT_EQ(RunValue(), kRunCommand);
    else
      EXPECT_EQ(RunValue(), L"<none>");
  }
}

TEST_F(InstallerTest, UninstallRemovesTheProductAndKeepsLearnedWordsUnlessAsked) {
  struct Case {
    const wchar_t* switches;
    bool userDataKept;
  };
  // The round that keeps user data comes first, so the second one starts with those files present
  // and has to remove them.
  for (const Case& c : {Case{L"/S", true}, Case{L"/S /REMOVEUSERDATA", false}}) {
    SCOPED_TRACE(std::string(c.switches, c.switches + wcslen(c.switches)));
    ASSERT_EQ(RunInstaller(setup_, kSilent), 0);
    ASSERT_TRUE(WaitFor([] { return TrayRunning(); }));
    // The tray program has made the per-user folder and its settings by now.
    const std::wstring learned = PerUserFolder() + L"\\learned_words.txt";
    // The tray program creates this file itself; waiting for it means the folder is there and the
    // test replaces the file with a known line to compare later.
    ASSERT_TRUE(WaitFor([&] { return FileExists(learned); }));
    ASSERT_TRUE(WriteFileBytes(learned, "kandrel\t3\n"));
    // Two places for downloads are filled: the per-user folder itself and, below, a subfolder of
    // Updates with a name of 32 hex digits.
    ASSERT_TRUE(WriteFileBytes(PerUserFolder() + L"\\Tesselin-Update.exe", "MZ"));
    const std::wstring download = PerUserFolder() + L"\\Updates\\0123456789abcdef0123456789abcdef";
    // CreateDirectoryW makes one level at a time and fails on an existing folder. The second round
    // therefore also depends on the first uninstall having removed Updates.
    ASSERT_TRUE(CreateDirectoryW((PerUserFolder() + L"\\Updates").c_str(), nullptr) &&
                CreateDirectoryW(download.c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(download + L"\\Tesselin-Update.exe", "MZ"));
    // Checked beforehand so that finding the key gone later really shows that the uninstaller
    // removed it.
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Tesselin"));

    ASSERT_TRUE(Uninstall(c.switches)) << "left behind: " << Describe(FindLeftovers());
    EXPECT_FALSE(FileExists(PerUserFolder() + L"\\Tesselin-Update.exe")) << "a downloaded installer is no user data";
    EXPECT_FALSE(FileExists(PerUserFolder() + L"\\Updates")) << "nor are the updater's downloads";
    if (c.userDataKept) {
      EXPECT_EQ(ReadFileBytes(learned), "kandrel\t3\n");
      EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Tesselin"));
    } else {
      EXPECT_FALSE(FileExists(PerUserFolder()));
      EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Tesselin"));
    }
  }
}

// With Wine's own framework, where registration really fails, the installer
// says so through its exit code (silent) and leaves nothing installed,
// whether it ran on a clean machine or over an installation.
TEST_F(InstallerTest, FailedRegistrationLeavesNothingInstalled) {
  for (bool overAnInstallation : {false, true}) {
    SCOPED_TRACE(overAnInstallation ? "over an installation" : "clean machine");
    ASSERT_TRUE(Uninstall());
    if (overAnInstallation) {
      ASSERT_EQ(RunInstaller(setup_, kSilent), 0);
      // The first installation has to be complete, with its tray program up and learned words on
      // disk, before the failing one runs over it.
      ASSERT_TRUE(WaitFor([] { return TrayRunning(); }));
      ASSERT_TRUE(WaitFor([&] { return FileExists(PerUserFolder() + L"\\learned_words.txt"); }));
    }
    {
      WineOwnFramework refusing;
      EXPECT_EQ(RunInstaller(setup_, kSilent), 3);
    }
    // Taken once and without waiting: the installer must have finished its own cleanup by the time
    // it returns.
    Leftovers left = FindLeftovers();
    if (overAnInstallation) {
      // The earlier installation's profile was recorded by the stand-in, and
      // Wine's framework cannot remove profiles (UnregisterProfile answers
      // E_NOTIMPL); with the COM server key gone, nothing can load it.
      left.frameworkRecord = false;
      // The test removes the record itself, because the Uninstall in TearDown waits until no
      // leftovers remain and would otherwise run into its time limit.
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, FrameworkRecord().c_str());
      // The failed upgrade takes the program away but not what the user taught it.
      EXPECT_TRUE(FileExists(PerUserFolder() + L"\\learned_words.txt"));
    }
    EXPECT_FALSE(left.Any()) << "left behind: " << Describe(left);
  }
}

}  // namespace
}  // namespace tesselin::installertest
