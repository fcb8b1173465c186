/*
 * Stores one version as registry text and checks it again on reading, so a missing, overlong or
 * malformed value reads as empty.
 */
#include "updater/win/HighestOffered.h"

#include <windows.h>

#include "common/win/Settings.h"
#include "updater/Manifest.h"

namespace tesselin {

std::string ReadHighestOffered(const std::wstring& valueName) {
  wchar_t text[256];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, valueName.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::string version;
  for (const wchar_t* c = text; *c; ++c) {
    // Narrowing could turn a foreign character into a digit: U+0131 would become '1'.
    if (*c > 0x7F) return {};
    version.push_back(static_cast<char>(*c));
  }
  return IsManifestVersion(version) ? version : std::string();
}

void WriteHighestOffered(const std::wstring& valueName, const std::string& version) {
  const std::wstring text(version.begin(), version.end());
  // The size is in bytes and includes the terminator: "1.10" takes 10.
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, valueName.c_str(), REG_SZ, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace tesselin
