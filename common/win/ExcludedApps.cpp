/*
 * Reads and seeds the per-user registry list of excluded applications. Listing turns raw values
 * into entries that can be published: keys are lowered, unusable names dropped and missing display
 * names replaced by the key. The single-key test bypasses that and asks the registry directly, so
 * it also works without a published block.
 */
#include "common/win/ExcludedApps.h"

#include <windows.h>

#include <cstring>

#include "common/AppKey.h"
#include "common/KnownApps.h"
#include "common/win/WinHandles.h"

namespace tesselin {

namespace {

constexpr DWORD kNameBufferChars = 260;
constexpr DWORD kDataBufferBytes = 512;
// Announced two bytes short, so that the data always ends in a NUL.
constexpr DWORD kDataAnnouncedBytes = 510;

}  // namespace

void WriteDefaultExclusions() {
  RegKey key;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, key.Receive(), &disposition) != ERROR_SUCCESS) {
    return;
  }
  // An opened subkey is left untouched, so a list the user has emptied does not fill up again at
  // the next start.
  if (disposition != REG_CREATED_NEW_KEY) return;
  for (const KnownApp& app : KnownApps()) {
    const std::u16string name(app.key);
    const std::u16string data(app.displayName);
    // REG_SZ sizes are in bytes and include the terminator: a four-letter name takes (4 + 1) * 2 =
    // 10.
    RegSetValueExW(key.Get(), WidePtr(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
  }
}

std::vector<ExcludedApp> ListExcludedApps() {
  std::vector<ExcludedApp> apps;
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
    return apps;
  }
  wchar_t name[kNameBufferChars];
  alignas(wchar_t) BYTE data[kDataBufferBytes];
  for (DWORD index = 0;; ++index) {
    // RegEnumValueW overwrites both sizes with the lengths it returned, so they are set anew for
    // each value; otherwise a short name would shrink the room for the next.
    DWORD nameChars = kNameBufferChars;
    DWORD dataBytes = kDataAnnouncedBytes;
    DWORD type = 0;
    // Registry text may be stored without a terminator. Clearing first also removes the previous
    // value's tail.
    std::memset(data, 0, sizeof data);
    const LSTATUS status = RegEnumValueW(key.Get(), index, name, &nameChars, nullptr, &type, data, &dataBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;  // name or data too long: skipped
    ExcludedApp app;
    app.key = LowerKeyCase(FromWide(name, nameChars));
    // The key's unnamed default value, or a name holding a NUL (possible
    // through the native registry functions), names no application.
    if (!IsPublishableKey(app.key)) continue;
    if (type == REG_SZ) app.displayName = FromWide(reinterpret_cast<const wchar_t*>(data));
    if (app.displayName.empty()) app.displayName = app.key;
    apps.push_back(std::move(app));
  }
  SortByDisplayName(apps);
  return apps;
}

bool IsExcluded(std::u16string_view key) {
  const std::u16string name(key);
  // With no buffers for type, data or size, the call tests only whether the value exists.
  return RegGetValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, WidePtr(name), RRF_RT_ANY, nullptr, nullptr,
                      nullptr) == ERROR_SUCCESS;
}

}  // namespace tesselin
