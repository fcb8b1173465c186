// The private messages of the main window, the tray icon's id and the two
// hot keys.
#pragma once

#include <windows.h>

namespace tesselin {

inline constexpr wchar_t kTrayWindowClass[] = L"TesselinTrayWindow";
inline constexpr wchar_t kTrayMutexName[] = L"Local\\TesselinTrayMutex";

inline constexpr UINT WM_TRAY_NOTIFY = WM_APP + 1;            // wParam icon id, lParam notification
inline constexpr UINT WM_EXCLUDED_APPS_CHANGED = WM_APP + 2;
inline constexpr UINT WM_LEARNED_WORDS_CHANGED = WM_APP + 3;
inline constexpr UINT WM_UPDATE_STATE_CHANGED = WM_APP + 4;
inline constexpr UINT WM_UPDATE_DOWNLOADED = WM_APP + 5;      // wParam 1 verified, 0 failed
inline constexpr UINT WM_UPDATE_CHECKED = WM_APP + 6;         // wParam 0 installing, 1 up to date, 2 failed

inline constexpr UINT kTrayIconId = 1;

inline constexpr int HOTKEY_TOGGLE_ENABLED = 1;
inline constexpr int HOTKEY_SWITCH_LANGUAGE = 2;
inline constexpr UINT kHotKeyModifiers = MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT;
inline constexpr UINT kToggleEnabledKey = 'Q';
inline constexpr UINT kSwitchLanguageKey = 'W';

}  // namespace tesselin
