#include "common/win/StartWithWindows.h"

#include <windows.h>

#include "common/win/Settings.h"
#include "common/win/WinHandles.h"

namespace tesselin {
namespace {

std::wstring ReadText(HKEY root, const wchar_t* path, const wchar_t* name) {
  wchar_t text[64] = {};
  DWORD bytes = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return {};
  return text;
}

}  // namespace

bool IsStartWithWindows() {
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return false;
  // With no buffers passed, the query only tests that the value exists.
  return RegQueryValueExW(key.Get(), kRunValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The quotes keep a path with spaces together as one program name.
std::u16string RunCommandFor(const std::u16string& programPath) { return u"\"" + programPath + u"\""; }

void SetStartWithWindows(bool on) {
  if (!on) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName);
    return;
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A truncated path would start some other program, or none.
  if (length == 0 || length >= MAX_PATH) return;
  RegKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      key.Receive(), nullptr) != ERROR_SUCCESS) {
    return;
  }
  const std::u16string command = RunCommandFor(FromWide(path, length));
  // The byte count includes the NUL, as REG_SZ data requires.
  RegSetValueExW(key.Get(), kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
}

void ApplyInstalledStartChoice() {
  DWORD on = 0;
  DWORD bytes = sizeof on;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kInstallChoiceKeyPath, kInstallChoiceValue, RRF_RT_REG_DWORD, nullptr, &on,
                   &bytes) != ERROR_SUCCESS) {
    return;
  }
  const std::wstring choice = ReadText(HKEY_LOCAL_MACHINE, kInstallChoiceKeyPath, kInstallChoiceIdValue);
  if (choice.empty() || ReadText(HKEY_CURRENT_USER, kSettingsKeyPath, kInstallChoiceIdValue) == choice) return;
  SetStartWithWindows(on != 0);
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kInstallChoiceIdValue, REG_SZ, choice.c_str(),
                  static_cast<DWORD>((choice.size() + 1) * sizeof(wchar_t)));
}

}  // namespace tesselin
