#include "common/win/Settings.h"

#include "common/win/WinHandles.h"

namespace tesselin {

namespace {

// The type filter makes a value stored as anything but a DWORD look the same as a missing one.
std::optional<DWORD> ReadDword(HKEY root, const wchar_t* subkey, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(root, subkey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

DWORD ReadDwordSetting(const wchar_t* name, DWORD fallback) {
  return ReadDword(HKEY_CURRENT_USER, kSettingsKeyPath, name).value_or(fallback);
}

Language ReadLanguageSetting() {
  // The fallback is turned into its stored form first, so that both cases pass through the same
  // conversion.
  return LanguageFromStored(ReadDwordSetting(kLanguageValue, StoredLanguage(Language::English)));
}

// Any value other than 0 counts as on, and so does a missing one.
bool ReadEnabledSetting() { return ReadDwordSetting(kEnabledValue, 1) != 0; }
bool ReadShowPopupSetting() { return ReadDwordSetting(kShowPopupValue, 1) != 0; }

HighlightSetting ReadHighlightSetting() {
  return {static_cast<int>(ReadDwordSetting(kHighlightColorValue, 0)),
          ReadDwordSetting(kHighlightStrongValue, 0) != 0};
}

bool ReadDiagnosticsSetting() { return ReadDwordSetting(kDiagnosticsValue, 0) != 0; }
bool ReadCheckForUpdatesSetting() { return ReadDwordSetting(kCheckForUpdatesValue, 1) != 0; }

bool WriteDwordSetting(const wchar_t* name, DWORD value) {
  RegKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      key.Receive(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

bool WriteSwitchSetting(const wchar_t* name, bool on) {
  const DWORD value = on ? 1 : 0;
  return RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
}

std::optional<uint32_t> ReadAccentColor() {
  return ReadDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\DWM", L"AccentColor");
}

HighlightPair ReadHighlightColors(int row) {
  // The accent colour is read only for the row that uses it; other rows pass no colour, just as
  // when the value is missing.
  return HighlightColorsFor(row, row == kAccentHighlightRow ? ReadAccentColor() : std::nullopt);
}

}  // namespace tesselin
