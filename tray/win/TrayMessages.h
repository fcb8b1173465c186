// The private messages of the main window, the tray icon's id and the two
// hot keys.
#pragma once

#include <windows.h>

#include <array>

#include "updater/win/UpdateMessages.h"

namespace tesselin {

inline constexpr wchar_t kTrayWindowClass[] = L"TesselinTrayWindow";
inline constexpr wchar_t kTrayMutexName[] = L"Local\\TesselinTrayMutex";
// Registered message a second start sends to the running program, which
// then says where its icon is.
inline constexpr wchar_t kShowRunningMessageName[] = L"TesselinTrayShowRunning";

inline constexpr UINT WM_TRAY_NOTIFY = WM_APP + 1;  // version 4: LOWORD(lParam) event, wParam anchor point
inline constexpr UINT WM_EXCLUDED_APPS_CHANGED = WM_APP + 2;
inline constexpr UINT WM_LEARNED_WORDS_CHANGED = WM_APP + 3;
// WM_APP+4 to WM_APP+6, the updater's messages, come with its header.
// The scan worker has a new result (taken from the worker, no payload).
inline constexpr UINT WM_STALE_SCAN_DONE = WM_APP + 7;

namespace detail {
constexpr std::array<UINT, 7> kPrivateMessages = {
    WM_TRAY_NOTIFY,       WM_EXCLUDED_APPS_CHANGED, WM_LEARNED_WORDS_CHANGED, WM_UPDATE_STATE_CHANGED,
    WM_UPDATE_DOWNLOADED, WM_UPDATE_CHECKED,        WM_STALE_SCAN_DONE};
constexpr bool AllDistinct() {
  for (size_t i = 0; i < kPrivateMessages.size(); ++i) {
    for (size_t j = i + 1; j < kPrivateMessages.size(); ++j) {
      if (kPrivateMessages[i] == kPrivateMessages[j]) return false;
    }
  }
  return true;
}
}  // namespace detail
// One window gets all of them: two senders must never share a value.
static_assert(detail::AllDistinct(), "two private messages of the tray window share a value");

inline constexpr UINT kTrayIconId = 1;

inline constexpr int HOTKEY_TOGGLE_ENABLED = 1;
inline constexpr int HOTKEY_SWITCH_LANGUAGE = 2;

}  // namespace tesselin
