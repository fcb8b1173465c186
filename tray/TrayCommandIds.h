// Command identifiers of the main window (WM_COMMAND, low word of wParam).
// The window accepts them from any sender.
#pragma once

namespace tesselin {

inline constexpr int ID_LANGUAGE_ENGLISH = 1001;
inline constexpr int ID_LANGUAGE_GERMAN = 1002;
inline constexpr int ID_START_WITH_WINDOWS = 1003;
inline constexpr int ID_EXIT = 1004;
inline constexpr int ID_ENABLED = 1005;
inline constexpr int ID_SHOW_POPUP = 1006;
inline constexpr int ID_FORGET_ALL = 1007;
inline constexpr int ID_INSTALL_UPDATE = 1008;
inline constexpr int ID_CHECK_FOR_UPDATES = 1009;
inline constexpr int ID_DIAGNOSTICS = 1010;
inline constexpr int ID_OPEN_DIAGNOSTICS_LOG = 1011;
inline constexpr int ID_SHOW_DIAGNOSTICS_LOG = 1012;
inline constexpr int ID_CLEAR_DIAGNOSTICS_LOG = 1013;
inline constexpr int ID_UPDATE_NOW = 1014;
inline constexpr int ID_STRONG_COLORS = 1099;
inline constexpr int ID_COLOR_FIRST = 1100;
// The keyboard-shortcuts submenu: per hot key, its offered combinations in
// order (the default first), then "Off" (1203, 1213).
inline constexpr int ID_TOGGLE_HOTKEY_FIRST = 1200;
inline constexpr int ID_LANGUAGE_HOTKEY_FIRST = 1210;
inline constexpr int kHotKeyChoiceCount = 4;
inline constexpr int ID_APP_FIRST = 2000;
inline constexpr int ID_WORD_FIRST = 3000;

}  // namespace tesselin
