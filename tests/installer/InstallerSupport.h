// Helpers of the tests that run the real installer in a fresh Wine prefix:
// the installers under test, processes started and waited for, and what an
// installation leaves on the machine (files, keys, the running tray program).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "common/win/WinHandles.h"

namespace tesselin::installertest {

inline constexpr wchar_t kInstallFolder[] = L"C:\\Program Files\\Kandrel";
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tesselin";
// HKEY_LOCAL_MACHINE: the installation's "Start with Windows" choice.
inline constexpr wchar_t kChoiceKey[] = L"Software\\Tesselin";
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kSilent[] = L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART";

std::wstring InstalledPath(const wchar_t* name);  // kInstallFolder + "\" + name
std::wstring GuidText(const GUID& guid);
// HKEY_LOCAL_MACHINE "Software\Classes\CLSID\{...}" of the text service.
std::wstring ServerKey();
// HKEY_LOCAL_MACHINE "Software\Microsoft\CTF\TIP\{...}": the framework's record of it.
std::wstring FrameworkRecord();
// The DLL that the text service's COM registration names; empty without one.
std::wstring RegisteredServerPath();

// A path named by an environment variable, Unix paths turned into drive Z:.
// Empty when the variable is not set.
std::wstring PathFromEnvironment(const char* name);
// The folder of this test program, with a trailing backslash.
std::wstring TestProgramFolder();

UniqueHandle StartProcess(const std::wstring& commandLine);
// The wizard of a running installer: its visible top-level window with a
// Next button (id 1); null while there is none.
HWND WizardOf(DWORD processId);
// Runs a program to its end; its exit code, or -1 when it did not start or end in time.
int RunProcess(const std::wstring& commandLine, DWORD timeoutMs = 120000);
int RunInstaller(const std::wstring& setup, const std::wstring& switches, DWORD timeoutMs = 120000);

// For its lifetime, the prefix's profile and category manager classes are
// Wine's own again instead of the stand-in's: Wine's profile manager cannot
// register a profile, so registration really fails, as it would on a
// machine whose framework refuses it.
class WineOwnFramework {
 public:
  WineOwnFramework();
  ~WineOwnFramework();
  WineOwnFramework(const WineOwnFramework&) = delete;
  WineOwnFramework& operator=(const WineOwnFramework&) = delete;

 private:
  std::wstring standIn_;
};

// Polls until `done` or the time is up, running this thread's messages.
template <typename Done>
bool WaitFor(Done done, DWORD timeoutMs = 20000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(50);
  }
}

bool FileExists(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

bool KeyExists(HKEY root, const std::wstring& path);
std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const wchar_t* name);
std::optional<DWORD> ReadDword(HKEY root, const std::wstring& path, const wchar_t* name);

// The tray program of this session: its single-instance mutex exists.
bool TrayRunning();
// The executable of the process that owns the tray window; empty without one.
std::wstring TrayProgramPath();
// Process id of the tray window's owner, 0 without one.
DWORD TrayProcessId();

// The per-user folder (local application data + "\Tesselin").
std::wstring PerUserFolder();
// The all-users Start menu shortcut the installer makes.
std::wstring StartMenuShortcut();

// The folder the uninstall entry names; empty without an entry.
std::wstring InstallLocation();
// The installation's "Start with Windows" choice has been applied to this
// user by a start of the tray program (the choice's id is in the user's settings).
bool StartWithWindowsApplied();
// What the files under `folder` take in KiB (rounded up), without the files
// of an older version moved aside ("*.old").
DWORD InstalledKilobytes(const std::wstring& folder);
// A log written by the installer's /LOG= (UTF-16), as ASCII; empty without one.
std::string ReadLog(const std::wstring& path);
// Asks the running tray program to exit and waits until it has.
bool StopTray();

// Runs the installed uninstaller (which hands over to a copy of itself and
// returns at once) and waits until that copy has ended and the installation
// is gone. True when there
// was nothing to remove or all of it went.
bool Uninstall(const std::wstring& switches = L"/S");

// Everything of an installation that the uninstaller must remove.
struct Leftovers {
  bool folder, serverKey, frameworkRecord, uninstallEntry, runValue, shortcut, tray, choice;
  bool Any() const {
    return folder || serverKey || frameworkRecord || uninstallEntry || runValue || shortcut || tray || choice;
  }
};
Leftovers FindLeftovers();
std::string Describe(const Leftovers& leftovers);

}  // namespace tesselin::installertest

namespace tesselin::installertest {

// texthost.exe beside the test: an application holding the registered text
// service (see TextHost.cpp). Stopped when this object goes.
class TextHost {
 public:
  // Starts it and waits for its report; false when it did not report in time.
  bool Start(const std::wstring& reportPath);
  ~TextHost() { Stop(); }
  // Asks it to end and waits; ended for good when it does not.
  void Stop();
  const std::string& report() const { return report_; }
  DWORD processId() const { return processId_; }
  bool Running() const;

 private:
  UniqueHandle process_;
  UniqueHandle quit_;
  DWORD processId_ = 0;
  std::string report_;
};

}  // namespace tesselin::installertest
