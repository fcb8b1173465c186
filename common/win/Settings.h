// The user's settings under HKEY_CURRENT_USER "Software\Tesselin": names,
// defaults and the reading rule shared by both deliverables, and the two
// ways the tray program writes them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "common/HighlightColors.h"
#include "common/Language.h"

namespace tesselin {

inline constexpr wchar_t kSettingsKeyPath[] = L"Software\\Tesselin";
inline constexpr wchar_t kLanguageValue[] = L"Language";
inline constexpr wchar_t kEnabledValue[] = L"Enabled";
inline constexpr wchar_t kShowPopupValue[] = L"ShowPopup";
inline constexpr wchar_t kHighlightColorValue[] = L"HighlightColor";
inline constexpr wchar_t kHighlightStrongValue[] = L"HighlightStrong";
inline constexpr wchar_t kDiagnosticsValue[] = L"Diagnostics";
inline constexpr wchar_t kCheckForUpdatesValue[] = L"CheckForUpdates";
inline constexpr wchar_t kRestartNoticeVersionValue[] = L"RestartNoticeVersion";
inline constexpr wchar_t kRestartNoticeAppsValue[] = L"RestartNoticeApps";

// The highlight row index as stored (out-of-range values are the reader's
// business) and whether the strong colour is wanted.
struct HighlightSetting {
  int index = 0;
  bool strong = false;
  bool operator==(const HighlightSetting&) const = default;
};

// A REG_DWORD value of the settings key; `fallback` when it is missing or of
// another type.
DWORD ReadDwordSetting(const wchar_t* name, DWORD fallback);

// German only for exactly 1; anything else, or nothing, is English.
Language ReadLanguageSetting();
bool ReadEnabledSetting();
bool ReadShowPopupSetting();
HighlightSetting ReadHighlightSetting();
bool ReadDiagnosticsSetting();
bool ReadCheckForUpdatesSetting();

// Mirrored settings: the key is created when missing. True when stored.
bool WriteDwordSetting(const wchar_t* name, DWORD value);
// Unmirrored switches (Diagnostics, CheckForUpdates), written as 0 or 1.
// True when stored.
bool WriteSwitchSetting(const wchar_t* name, bool on);

// HKEY_CURRENT_USER "Software\Microsoft\Windows\DWM" AccentColor, when it
// reads as a REG_DWORD.
std::optional<uint32_t> ReadAccentColor();
// The colours of a highlight row, the accent row following the system.
HighlightPair ReadHighlightColors(int row);

}  // namespace tesselin
