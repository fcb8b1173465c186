// The one-time notice after a new version first runs: which applications
// still hold the old text service. Handled once per version, silently when
// nothing is stale.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "tray/win/StaleAppScan.h"

namespace tesselin {

inline constexpr UINT_PTR RESTART_NOTICE_TIMER = 1;
inline constexpr UINT kRestartNoticeDelayMs = 10000;

// The version for which the notice was handled; empty when none.
std::u16string ReadRestartNoticeVersion();

// At start-up: arms the timer on `window` unless `version` was handled.
// True when armed.
bool ArmRestartNotice(HWND window, std::u16string_view version);

// Shows the balloon (title, text) and says whether the shell took it; the
// tray program's side also makes a click on it open the menu.
using NoticeBalloon = std::function<bool(const std::u16string& title, const std::u16string& text)>;

enum class RestartNoticeOutcome { NoStamp, Silent, Shown, BalloonFailed };

// The notice's work once the scan its timer asked for is in: nothing without
// a registered stamp; the version recorded silently when nothing is stale;
// otherwise a balloon, and the version recorded only when it was shown.
RestartNoticeOutcome RunRestartNotice(std::u16string_view version, const StaleScan& scan,
                                      const NoticeBalloon& showBalloon);

}  // namespace tesselin
