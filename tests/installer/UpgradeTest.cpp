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

bool ProcessRunning(DWORD processId) {
  UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

TEST(UpgradeTest, NewerInstallerReplacesARunningInstallationInPlace) {
  const std::wstring older = PathFromEnvironment("TESSELIN_OLDER_SETUP");
  const std::wstring newer = PathFromEnvironment("TESSELIN_SETUP");
  ASSERT_TRUE(FileExists(older) && FileExists(newer));
  ASSERT_TRUE(Uninstall());

  ASSERT_EQ(RunInstaller(older, kSilent), 0);
  ASSERT_TRUE(WaitFor([] { return TrayProcessId() != 0; }));
  const DWORD olderTray = TrayProcessId();
  const std::wstring olderVersion = ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L"");
  ASSERT_NE(olderVersion, kVersion);
  const Stamp olderStamp = StampOf(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")));
  ASSERT_NE(olderStamp, Stamp{}) << "no PE32+ header in the installed DLL";

  TextHost application;
  ASSERT_TRUE(application.Start(L"C:\\texthost-report.txt"));
  ASSERT_EQ(application.report().rfind("module C:\\Program Files\\Tesselin\\TesselinTIP.dll\n", 0), 0u)
      << application.report();
  ASSERT_EQ(LoadedStamp(application.processId()), olderStamp);

  ASSERT_EQ(RunInstaller(newer, kSilent), 0);

  // The old tray program was asked to exit, and the new one runs.
  EXPECT_FALSE(ProcessRunning(olderTray));
  ASSERT_TRUE(WaitFor([&] { return TrayProcessId() != 0 && TrayProcessId() != olderTray; }));
  EXPECT_EQ(_wcsicmp(TrayProgramPath().c_str(), InstalledPath(L"TesselinTray.exe").c_str()), 0);
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").value_or(L""), kVersion);

  // The DLL in place and registered is this build's, while the application
  // that was open keeps the old one loaded.
  EXPECT_EQ(ReadFileBytes(InstalledPath(L"TesselinTIP.dll")), ReadFileBytes(TestProgramFolder() + L"TesselinTIP.dll"));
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

  // Once the application has ended, the next installation clears what was moved aside.
  application.Stop();
  ASSERT_EQ(RunInstaller(newer, kSilent), 0);
  EXPECT_FALSE(FileExists(InstalledPath(L"TesselinTIP.dll.1.old")));
  ASSERT_TRUE(Uninstall());
}

}  // namespace
}  // namespace tesselin::installertest
