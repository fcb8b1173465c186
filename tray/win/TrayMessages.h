// The private messages of the main window, the tray icon's id and the two
// hot keys.
#pragma once

#include <windows.h>

#include "updater/win/UpdateMessages.h"

namespace tesselin {

inline constexpr wchar_t kTrayWindowClass[] = L"TesselinTrayWindow";
inline constexpr wchar_t kTrayMutexName[] = L"Local\\TesselinTrayMutex";

inline constexpr UINT WM_TRAY_NOTIFY = WM_APP + 1;            // wParam icon id, lParam notification
inline constexpr UINT WM_EXCLUDED_APPS_CHANGED = WM_APP + 2;
inline constexpr UINT WM_LEARNED_WORDS_CHANGED = WM_APP + 3;
// WM_APP+4 to WM_APP+6, the updater's messages, come with its header.

inline constexpr UINT kTrayIconId = 1;

inline constexpr int HOTKEY_TOGGLE_ENABLED = 1;
inline constexpr int HOTKEY_SWITCH_LANGUAGE = 2;
inline constexpr UINT kHotKeyModifiers = MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT;
inline constexpr UINT kToggleEnabledKey = 'Q';
inline constexpr UINT kSwitchLanguageKey = 'W';

}  // namespace tesselin
