// The messages the updater's threads post to the tray window (lParam 0).
#pragma once

#include <windows.h>

namespace tesselin {

// The periodic check stored an offer of a version it had not announced yet.
// wParam 0.
inline constexpr UINT WM_UPDATE_STATE_CHANGED = WM_APP + 4;
// A download ended. wParam kUpdateDownloadReady or kUpdateDownloadFailed.
inline constexpr UINT WM_UPDATE_DOWNLOADED = WM_APP + 5;
// The manual check ended. wParam one of the kUpdateCheck values.
inline constexpr UINT WM_UPDATE_CHECKED = WM_APP + 6;

inline constexpr WPARAM kUpdateDownloadFailed = 0;
inline constexpr WPARAM kUpdateDownloadReady = 1;

inline constexpr WPARAM kUpdateCheckInstalling = 0;  // a newer version is on offer and downloading
inline constexpr WPARAM kUpdateCheckCurrent = 1;     // the running build is current
inline constexpr WPARAM kUpdateCheckFailed = 2;      // no manifest, a bad one, or a bad signature

}  // namespace tesselin
