#include "tray/win/RestartNotice.h"

#include "common/win/Settings.h"
#include "common/win/WinHandles.h"
#include "tray/MenuTexts.h"
#include "tray/TrayTexts.h"

namespace tesselin {

namespace {

void WriteTextSetting(const wchar_t* name, const std::u16string& text) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, REG_SZ, WidePtr(text),
                  static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

void RecordNotice(std::u16string_view version, const std::u16string& joinedNames) {
  WriteTextSetting(kRestartNoticeAppsValue, joinedNames);
  // Written last, because this value marks the notice as handled; the names are stored by then.
  WriteTextSetting(kRestartNoticeVersionValue, std::u16string(version));
}

}  // namespace

std::u16string ReadRestartNoticeVersion() {
  wchar_t text[1024] = {};  // 2048 bytes
  DWORD bytes = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kRestartNoticeVersionValue, RRF_RT_REG_SZ, nullptr, text,
                   &bytes) != ERROR_SUCCESS) {
    return {};
  }
  return FromWide(text);
}

bool ArmRestartNotice(HWND window, std::u16string_view version) {
  if (ReadRestartNoticeVersion() == version) return false;
  return SetTimer(window, RESTART_NOTICE_TIMER, kRestartNoticeDelayMs, nullptr) != 0;
}

RestartNoticeOutcome RunRestartNotice(std::u16string_view version, const StaleScan& scan,
                                      const NoticeBalloon& showBalloon) {
  if (!scan.registeredStamp) return RestartNoticeOutcome::NoStamp;
  const std::vector<AppIdentity> stale = scan.OlderApps();
  const std::u16string joined = JoinAppNames(stale);
  if (stale.empty()) {
    RecordNotice(version, joined);
    return RestartNoticeOutcome::Silent;
  }
  if (!showBalloon(std::u16string(kProductName) + u" " + std::u16string(version), RestartNoticeText(joined))) {
    return RestartNoticeOutcome::BalloonFailed;
  }
  RecordNotice(version, joined);
  return RestartNoticeOutcome::Shown;
}

}  // namespace tesselin
