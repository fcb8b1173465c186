#include "tray/win/TrayApp.h"

#include "common/win/Diagnostics.h"
#include "common/win/ExcludedApps.h"
#include "common/win/Settings.h"
#include "common/win/StartWithWindows.h"
#include "tray/RunningVersion.h"
#include "tray/TrayCommandIds.h"
#include "tray/TrayTexts.h"
#include "tray/win/RestartNotice.h"
#include "tray/win/TrayMessages.h"
#include "updater/win/Updater.h"

namespace tesselin {

bool TrayApp::CreateMainWindow(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kTrayWindowClass;
  if (!RegisterClassExW(&windowClass)) return false;
  window_ = CreateWindowExW(0, kTrayWindowClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr, instance,
                            this);
  return window_ != nullptr;
}

void TrayApp::Start() {
  settings_.NormaliseSettings();
  WriteDefaultExclusions();
  excludedApps_.PublishExcludedApps();

  excludedWatch_.Start(excludedApps_, window_, WM_EXCLUDED_APPS_CHANGED);
  foreground_.Start();
  ApplyInstalledStartChoice();

  learnedWatch_.Start(window_, WM_LEARNED_WORDS_CHANGED);
  settings_.BumpLearnedGeneration();

  icon_ = std::make_unique<TrayIcon>(window_);
  gdiplus_ = std::make_unique<GdiplusSession>();
  taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
  icon_->RefreshTrayIcon();
  icon_->Add();

  toggleEnabledHotKey_ = RegisterHotKey(window_, HOTKEY_TOGGLE_ENABLED, kHotKeyModifiers, kToggleEnabledKey) != FALSE;
  switchLanguageHotKey_ =
      RegisterHotKey(window_, HOTKEY_SWITCH_LANGUAGE, kHotKeyModifiers, kSwitchLanguageKey) != FALSE;

  StartUpdateChecker(window_);

  ArmRestartNotice(window_, kRunningVersion);
}

bool TrayApp::HotKeyRegistered(int id) const {
  if (id == HOTKEY_TOGGLE_ENABLED) return toggleEnabledHotKey_;
  if (id == HOTKEY_SWITCH_LANGUAGE) return switchLanguageHotKey_;
  return false;
}

void TrayApp::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The icon goes before GDI+ shuts down.
  icon_.reset();
  gdiplus_.reset();
}

LRESULT CALLBACK TrayApp::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* app = reinterpret_cast<TrayApp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!app || !app->window_) return DefWindowProcW(window, message, wParam, lParam);
  return app->HandleMessage(message, wParam, lParam);
}

LRESULT TrayApp::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (taskbarCreatedMessage_ != 0 && message == taskbarCreatedMessage_) {
    if (icon_) {
      icon_->Add();
      icon_->RefreshTrayIcon();
    }
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
      UnregisterHotKey(window_, HOTKEY_TOGGLE_ENABLED);
      UnregisterHotKey(window_, HOTKEY_SWITCH_LANGUAGE);
      if (icon_) icon_->Delete();
      PostQuitMessage(0);
      return 0;
    case WM_WININICHANGE:
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      if (icon_) icon_->RefreshTrayIcon();
      break;
    case WM_COMMAND:
      RunCommand(LOWORD(wParam));
      return 0;
    case WM_MENUSELECT:
      menu_.OnMenuSelect(wParam, lParam);
      return 0;
    case WM_TIMER:
      if (wParam == RESTART_NOTICE_TIMER) OnRestartNoticeTimer();
      return 0;
    case WM_HOTKEY:
      OnHotKey(static_cast<int>(wParam));
      return 0;
    case WM_TRAY_NOTIFY:
      OnTrayNotify(lParam);
      return 0;
    case WM_EXCLUDED_APPS_CHANGED:
      excludedWatch_.OnChanged(excludedApps_);
      return 0;
    case WM_LEARNED_WORDS_CHANGED:
      OnLearnedWordsChanged();
      return 0;
    case WM_UPDATE_STATE_CHANGED:
      OnUpdateStateChanged();
      return 0;
    case WM_UPDATE_DOWNLOADED:
      OnUpdateDownloaded(wParam);
      return 0;
    case WM_UPDATE_CHECKED:
      OnUpdateChecked(wParam);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TrayApp::RunCommand(int id) {
  switch (id) {
    case ID_LANGUAGE_ENGLISH:
    case ID_LANGUAGE_GERMAN:
      settings_.SetLanguage(id == ID_LANGUAGE_GERMAN ? Language::German : Language::English);
      if (icon_) icon_->RefreshTrayIcon();
      return;
    case ID_START_WITH_WINDOWS:
      SetStartWithWindows(!IsStartWithWindows());
      return;
    case ID_EXIT:
      DestroyWindow(window_);
      return;
    case ID_ENABLED:
      settings_.SetEnabled(!ReadEnabledSetting());
      if (icon_) icon_->RefreshTrayIcon();
      return;
    case ID_SHOW_POPUP:
      settings_.SetShowPopup(!ReadShowPopupSetting());
      return;
    case ID_INSTALL_UPDATE:
      InstallOfferedUpdate(window_);
      return;
    case ID_CHECK_FOR_UPDATES:
      WriteSwitchSetting(kCheckForUpdatesValue, !ReadCheckForUpdatesSetting());
      return;
    case ID_DIAGNOSTICS:
      SetDiagnostics(settings_, !ReadDiagnosticsSetting());
      return;
    case ID_OPEN_DIAGNOSTICS_LOG:
      OpenDiagnosticsFile();
      return;
    case ID_SHOW_DIAGNOSTICS_LOG:
      ShowDiagnosticsFileInFolder();
      return;
    case ID_CLEAR_DIAGNOSTICS_LOG:
      if (MessageBoxW(window_, L"Empty the diagnostics file?", WidePtr(kProductName),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) == IDYES) {
        ClearDiagnosticsFile();
      }
      return;
    case ID_UPDATE_NOW:
      CheckForUpdatesNow(window_);
      return;
    case ID_STRONG_COLORS: {
      const HighlightSetting highlight = ReadHighlightSetting();
      settings_.SetHighlight(highlight.index, !highlight.strong);
      return;
    }
  }
  if (id >= ID_COLOR_FIRST && id < ID_COLOR_FIRST + kHighlightRowCount) {
    settings_.SetHighlight(id - ID_COLOR_FIRST, ReadHighlightSetting().strong);
    return;
  }
  menu_.OnCommand(id);
}

void TrayApp::OnHotKey(int id) {
  if (id == HOTKEY_TOGGLE_ENABLED) {
    const bool wasEnabled = ReadEnabledSetting();
    settings_.SetEnabled(!wasEnabled);
    if (icon_) icon_->RefreshTrayIcon();
    osd_.Show(EnabledLabel(!wasEnabled));
  } else if (id == HOTKEY_SWITCH_LANGUAGE) {
    const bool german = ReadCurrentLanguage() != Language::German;
    settings_.SetLanguage(german ? Language::German : Language::English);
    if (icon_) icon_->RefreshTrayIcon();
    osd_.Show(LanguageLabel(german, ReadEnabledSetting()));
  }
}

void TrayApp::OnTrayNotify(LPARAM notification) {
  if (!icon_) return;
  switch (LOWORD(notification)) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      menu_.ShowTrayMenu();
      return;
    case NIN_BALLOONUSERCLICK:
      switch (icon_->Balloon().TakeOnClick()) {
        case BalloonAction::InstallUpdate:
          InstallOfferedUpdate(window_);
          break;
        case BalloonAction::OpenMenu:
          menu_.ShowTrayMenu();
          break;
        case BalloonAction::None:
          break;
      }
      return;
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
      icon_->Balloon().BalloonGone();
      return;
  }
}

void TrayApp::OnLearnedWordsChanged() {
  learnedWatch_.OnChanged();
  settings_.BumpLearnedGeneration();
}

namespace {

// The offered version as the balloons show it; empty without an offer.
std::u16string OfferedVersionText() {
  const std::optional<std::wstring> version = GetOfferedVersion();
  return version ? std::u16string(version->begin(), version->end()) : std::u16string();
}

}  // namespace

void TrayApp::OnUpdateChecked(WPARAM result) {
  if (!icon_) return;
  icon_->ShowBalloon(UpdateCheckedBalloon(result, OfferedVersionText(), kRunningVersion), BalloonAction::None);
}

void TrayApp::OnUpdateDownloaded(WPARAM verified) {
  if (verified != kUpdateDownloadFailed) {
    RunUpdateInstaller(window_);
    return;
  }
  MessageBoxW(window_, WidePtr(std::u16string(kDownloadFailedText)), WidePtr(kProductName), MB_OK | MB_ICONWARNING);
}

void TrayApp::OnUpdateStateChanged() {
  if (!icon_ || !GetOfferedVersion()) return;
  icon_->ShowBalloon(UpdateReadyBalloon(OfferedVersionText()), BalloonAction::InstallUpdate);
}

void TrayApp::OnRestartNoticeTimer() {
  KillTimer(window_, RESTART_NOTICE_TIMER);
  RunRestartNotice(kRunningVersion, staleScanner_, [&](const std::u16string& title, const std::u16string& text) {
    if (!icon_ || !icon_->ShowBalloon(BalloonText{title, text, BalloonKind::Information}, BalloonAction::None)) {
      return false;
    }
    icon_->Balloon().BalloonShown(BalloonAction::OpenMenu);
    return true;
  });
}

std::u16string TrayApp::VersionText() const { return std::u16string(kRunningVersion); }

std::optional<std::u16string> TrayApp::OfferedUpdateVersion() {
  const std::optional<std::wstring> version = GetOfferedVersion();
  if (!version) return std::nullopt;
  return std::u16string(version->begin(), version->end());
}

void TrayApp::WakeUpdateChecker() { tesselin::WakeUpdateChecker(); }

}  // namespace tesselin
