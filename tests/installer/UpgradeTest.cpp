// Upgrade in place: an older build is installed and running (its tray
// program, and an application holding its text service), and the silent
// installer of this build replaces it.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <array>
#include <cstring>
#include <string>

#include "TesselinVersion.h"
#include "tests/installer/InstallerSupport.h"

namespace tesselin::installertest {
namespace {

constexpr auto& kVersion = kVersionTextW;

// TimeDateStamp, SizeOfImage and CheckSum of a PE32+ header, as the tray's
// stale-application scan compares them; all zero when the bytes are no such header.
using Stamp = std::array<DWORD, 3>;

Stamp StampOf(const std::string& header) {
  auto at = [&](size_t offset) {
    DWORD value = 0;
    if (offset + 4 <= header.size()) memcpy(&value, header.data() + offset, 4);
    return value;
  };
  if (header.size() < 64 || header.compare(0, 2, "MZ") != 0) return {};
  const size_t pe = at(0x3C);
  if (header.size() < pe + 264 || header.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return {};
  return {at(pe + 8), at(pe + 80), at(pe + 88)};
}

// The header of the text service DLL loaded in a process.
Stamp LoadedStamp(DWORD processId) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process) return {};
  HMODULE modules[1024];
  DWORD bytes = 0;
  if (!K32EnumProcessModulesEx(process.Get(), modules, sizeof modules, &bytes, LIST_MODULES_64BIT)) return {};
  for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
    wchar_t name[MAX_PATH] = {};
    K32GetModuleBaseNameW(process.Get(), modules[i], name, MAX_PATH);
    if (_wcsicmp(name, L"TesselinTIP.dll") != 0) continue;
    std::string header(4096, '\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process.Get(), modules[i], header.data(), header.size(), &read)) return {};
    header.resize(read);
    return StampOf(header);
  }
  return {};
}

TEST(UpgradeTest, NewerInstallerReplacesARunningInstallationInPlace) {
  const std::wstring older = PathFromEnvironment("TESSELIN_OLDER_SETUP");
  const std::wstring newer = PathFromEnvironment("TESSELIN_SETUP");
  ASSERT_TRUE(FileExists(older) && FileExists(newer));
  ASSERT_TRUE(Uninstall());

  ASSERT_EQ(RunInstaller(older, kSilent), 0);
  ASSERT_TRUE(WaitFor([] { return TrayProcessId() != 0; }));
  const DWORD olderTray = TrayProcessId();
  // Held, so that Wine cannot give the newer tray program the older one's
  // process id (it hands out ids again soon after a process ends).
  const UniqueHandle olderProcess(OpenProcess(SYNCHRONIZE, FALSE, olderTray));
  ASSERT_TRUE(olderProcess.Valid());
  const std::wstring olderVersion = ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L"");
  ASSERT_NE(olderVersion, kVersion);
  const Stamp olderStamp = StampOf(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")));
  ASSERT_NE(olderStamp, Stamp{}) << "no PE32+ header in the installed DLL";

  TextHost application;
  ASSERT_TRUE(application.Start(L"C:\\texthost-report.txt"));
  ASSERT_EQ(application.report().rfind("module C:\\Program Files\\Kandrel\\TesselinTIP.dll\n", 0), 0u)
      << application.report();
  ASSERT_EQ(LoadedStamp(application.processId()), olderStamp);

  ASSERT_EQ(RunInstaller(newer, kSilent), 0);

  // The old tray program was asked to exit, and the new one runs.
  EXPECT_EQ(WaitForSingleObject(olderProcess.Get(), 0), WAIT_OBJECT_0) << "the older tray program still runs";
  ASSERT_TRUE(WaitFor([&] { return TrayProcessId() != 0 && TrayProcessId() != olderTray; }));
  EXPECT_EQ(_wcsicmp(TrayProgramPath().c_str(), InstalledPath(L"TesselinTray.exe").c_str()), 0);
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L""), kVersion);

  // The DLL in place and registered is this build's, while the application
  // that was open keeps the old one loaded.
  EXPECT_TRUE(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")) == ReadFileBytes(TestProgramFolder() + L"TesselinTIP.dll"))
      << "the installed DLL is not this build's";
  EXPECT_EQ(_wcsicmp(RegisteredServerPath().c_str(), InstalledPath(L"TesselinTIP.dll").c_str()), 0);
  const Stamp newerStamp = StampOf(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")));
  EXPECT_NE(newerStamp, olderStamp);
  EXPECT_TRUE(application.Running());
  EXPECT_EQ(LoadedStamp(application.processId()), olderStamp);
  // The new tray program finds that application still holding the old text
  // service: its report names it "older".
  const std::wstring report = L"C:\\stale-apps.txt";
  DeleteFileW(report.c_str());
  ASSERT_EQ(RunProcess(L"\"" + InstalledPath(L"TesselinTray.exe") + L"\" --stale-apps " + report), 0);
  const std::string lines = ReadFileBytes(report);
  EXPECT_NE(lines.find("older\ttexthost.exe\t"), std::string::npos) << lines;
  // A loaded DLL cannot be deleted (Wine keeps that rule too): it was moved
  // aside. The old tray program had ended, so its file simply went.
  EXPECT_TRUE(FileExists(InstalledPath(L"TesselinTIP.dll.1.old")));
  EXPECT_FALSE(FileExists(InstalledPath(L"TesselinTray.exe.1.old")));
  // The entry's size is this version's, without the file moved aside.
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize").value_or(0),
            InstalledKilobytes(kInstallFolder));

  // Once the application has ended, the next installation clears what was moved aside.
  application.Stop();
  ASSERT_EQ(RunInstaller(newer, kSilent), 0);
  EXPECT_FALSE(FileExists(InstalledPath(L"TesselinTIP.dll.1.old")));
  ASSERT_TRUE(Uninstall());
}

// An older installer over a newer installation changes nothing and says
// why, with its own exit code, unless the administrator asks for it.
TEST(UpgradeTest, AnOlderVersionIsRefusedOverANewerOneUnlessAllowed) {
  const std::wstring older = PathFromEnvironment("TESSELIN_OLDER_SETUP");
  const std::wstring newer = PathFromEnvironment("TESSELIN_SETUP");
  const std::wstring log = L"C:\\kandrel-downgrade.log";
  ASSERT_TRUE(FileExists(older) && FileExists(newer));
  ASSERT_TRUE(Uninstall());
  ASSERT_EQ(RunInstaller(newer, kSilent), 0);
  const std::string newerDll = ReadFileBytes(InstalledPath(L"TesselinTIP.dll"));

  EXPECT_EQ(RunInstaller(older, std::wstring(kSilent) + L" /LOG=" + log), 6);
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L""), kVersion);
  EXPECT_TRUE(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")) == newerDll);
  const std::string said = ReadLog(log);
  const std::string version(std::begin(kVersionText), std::end(kVersionText) - 1);
  EXPECT_NE(said.find("error 6: Kandrel " + version + " is installed, which is newer than this Setup's version "),
            std::string::npos)
      << said;
  EXPECT_TRUE(WaitFor([] { return TrayProcessId() != 0; })) << "the running tray program was left alone";

  EXPECT_EQ(RunInstaller(older, std::wstring(kSilent) + L" /ALLOWDOWNGRADE"), 0);
  const std::wstring olderVersion = ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L"");
  EXPECT_NE(olderVersion, kVersion);
  EXPECT_LT(olderVersion, std::wstring(kVersion));
  EXPECT_FALSE(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")) == newerDll);
  ASSERT_TRUE(Uninstall());
}

}  // namespace
}  // namespace tesselin::installertest
