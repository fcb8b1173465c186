/*
 * Runs the tray program on one UI thread: CreateMainWindow makes the hidden window, Start sets up
 * what needs its handle, and RunMessageLoop dispatches until WM_QUIT. Hot keys, shell
 * notifications, the timer and the watches arrive in HandleMessage, which passes them to a handler
 * or to RunCommand. A failed save is reported through NoteSaved, and the icon is redrawn where its
 * look depends on the setting. Scan results are collected on the UI thread and feed the next menu,
 * the dictionaries warning and the restart notice.
 */
#include "tray/win/TrayApp.h"

#include <windowsx.h>

#include "common/win/Diagnostics.h"
#include "common/win/ExcludedApps.h"
#include "common/win/Settings.h"
#include "common/win/StartWithWindows.h"
#include "tray/MenuTexts.h"
#include "tray/RunningVersion.h"
#include "tray/TrayCommandIds.h"
#include "tray/TrayTexts.h"
#include "tray/win/RestartNotice.h"
#include "tray/win/TrayMessages.h"
#include "tray/win/UiThread.h"
#include "tray/win/WindowProcedure.h"
#include "updater/win/Updater.h"

namespace tesselin {

namespace {

// The choice a keyboard-shortcuts command names: the hot key's id and its
// new combination; false for other commands.
bool DecodeHotKeyChoice(int command, int& hotKeyId, HotKeyCombo& combo) {
  // Each hot key has its own block of kHotKeyChoiceCount consecutive command ids, and the offset
  // within the block is the choice.
  for (const HotKeyOffer& offer : HotKeyOffers()) {
    const int base = offer.id == HOTKEY_SWITCH_LANGUAGE ? ID_LANGUAGE_HOTKEY_FIRST : ID_TOGGLE_HOTKEY_FIRST;
    if (command < base || command >= base + kHotKeyChoiceCount) continue;
    const size_t choice = static_cast<size_t>(command - base);
    hotKeyId = offer.id;
    // With three offered choices, offsets 0 to 2 pick one of them and a later offset in the block
    // means off. The menu puts its "off" item on the last id of the block.
    combo = choice < offer.choices.size() ? offer.choices[choice] : kHotKeyOff;
    return true;
  }
  return false;
}

}  // namespace

bool TrayApp::CreateMainWindow(HINSTANCE instance) {
  BindUiThread();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedureOf<TrayApp>;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kTrayWindowClass;
  if (!RegisterClassExW(&windowClass)) return false;
  // Never shown, but still a top-level window: a message-only window would miss broadcasts such as
  // TaskbarCreated. Messages sent during this call find window_ still null.
  window_ = CreateWindowExW(0, kTrayWindowClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr, instance,
                            this);
  return window_ != nullptr;
}

// Needs a successful CreateMainWindow first, because the watches, icon, hot keys, update checker
// and scan worker are all given window_.
void TrayApp::Start() {
  TESSELIN_ASSERT_UI_THREAD();
  settings_.NormaliseSettings();
  diagnostics_ = ReadDiagnosticsSetting();
  WriteDefaultExclusions();
  excludedApps_.PublishExcludedApps();

  excludedWatch_.Start(excludedApps_, window_, WM_EXCLUDED_APPS_CHANGED);
  foreground_.Start();
  ApplyInstalledStartChoice();

  learnedWatch_.Start(window_, WM_LEARNED_WORDS_CHANGED);
  settings_.BumpLearnedGeneration();

  // The icon may be constructed before GDI+ starts, since its constructor only fills the record.
  // The first drawing, in RefreshIcon below, needs the session.
  icon_ = std::make_unique<TrayIcon>(window_);
  gdiplus_ = std::make_unique<GdiplusSession>();
  taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
  showRunningMessage_ = RegisterWindowMessageW(kShowRunningMessageName);
  // Puts the picture and tooltip into the record before Add hands it to the shell, so the icon
  // appears complete.
  RefreshIcon();
  icon_->Add();

  hotKeys_.RegisterAll(window_);

  StartUpdateChecker(window_);

  // The first scan: the first menu's lines and the dictionaries check.
  scanWorker_.Start(window_, WM_STALE_SCAN_DONE);
  scanWorker_.Request();
  ArmRestartNotice(window_, kRunningVersion);
}

void TrayApp::RunMessageLoop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The icon goes before GDI+ shuts down.
  icon_.reset();
  gdiplus_.reset();
}

LRESULT TrayApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages of the creation itself, before CreateWindowExW returned.
  if (window_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // A failed registration leaves the id at 0, which is also WM_NULL, a message the menu code posts
  // to this window. The test for 0 keeps the two apart.
  if (taskbarCreatedMessage_ != 0 && message == taskbarCreatedMessage_) {
    // The shell broadcasts this when it creates the taskbar anew, for example after Explorer
    // restarted, and earlier icons are gone. The record is added again, then redrawn because size
    // or theme may differ.
    if (icon_) {
      icon_->Add();
      RefreshIcon();
    }
    return 0;
  }
  if (showRunningMessage_ != 0 && message == showRunningMessage_) {
    ShowBalloon(kAlreadyRunningText, false);
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
      // Hot keys and icon are both tied to the window handle, so they are removed while it still
      // exists.
      hotKeys_.UnregisterAll();
      if (icon_) icon_->Delete();
      PostQuitMessage(0);
      return 0;
    // Theme, contrast and DPI decide the icon's colour and size. The break lets DefWindowProcW
    // handle these messages too.
    case WM_WININICHANGE:
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      RefreshIcon();
      break;
    case WM_COMMAND:
      RunCommand(LOWORD(wParam));
      return 0;
    case WM_MENUSELECT:
      menu_.OnMenuSelect(wParam, lParam);
      return 0;
    // ShowTrayMenu holds scans while it builds the menu. This lifts the hold before TrackPopupMenu
    // returns; wParam tells a menu from a dialog box.
    case WM_ENTERIDLE:
      // The menu is on screen and waits for the user: the scan may go on.
      if (wParam == MSGF_MENU) scanWorker_.Hold(false);
      return 0;
    case WM_TIMER:
      if (wParam == RESTART_NOTICE_TIMER) {
        // A window timer repeats until it is killed, and the notice should become due once.
        KillTimer(window_, RESTART_NOTICE_TIMER);
        // The notice runs on the next result; a scan under way gives it.
        restartNoticeDue_ = true;
        scanWorker_.Request();
      }
      return 0;
    case WM_HOTKEY:
      OnHotKey(static_cast<int>(wParam));
      return 0;
    case WM_TRAY_NOTIFY:
      OnTrayNotify(wParam, lParam);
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
    case WM_STALE_SCAN_DONE:
      OnScanDone();
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TrayApp::RefreshIcon() {
  if (icon_) icon_->RefreshTrayIcon(settings_.Enabled(), settings_.CurrentLanguage() == Language::German);
}

void TrayApp::ShowBalloon(std::u16string text, bool warning) {
  if (!icon_) return;
  icon_->ShowBalloon(PlainBalloon(std::move(text), warning ? BalloonKind::Warning : BalloonKind::Information),
                     BalloonAction::None);
}

void TrayApp::NoteSaved(bool saved) {
  if (saved || saveFailureShown_) return;
  saveFailureShown_ = true;
  ShowBalloon(kSettingNotSavedText, true);
}

// Fixed ids are matched first, then the blocks for highlight colours and hot-key choices. An id
// that fits none of them goes to the menu.
void TrayApp::RunCommand(int id) {
  TESSELIN_ASSERT_UI_THREAD();
  switch (id) {
    case ID_LANGUAGE_ENGLISH:
    case ID_LANGUAGE_GERMAN:
      NoteSaved(settings_.SetLanguage(id == ID_LANGUAGE_GERMAN ? Language::German : Language::English));
      RefreshIcon();
      return;
    case ID_START_WITH_WINDOWS:
      SetStartWithWindows(!IsStartWithWindows());
      return;
    case ID_EXIT:
      // Sends WM_DESTROY, whose handler removes hot keys and icon and posts the quit message that
      // ends the loop.
      DestroyWindow(window_);
      return;
    case ID_ENABLED:
      NoteSaved(settings_.SetEnabled(!settings_.Enabled()));
      RefreshIcon();
      return;
    case ID_SHOW_POPUP:
      NoteSaved(settings_.SetShowPopup(!settings_.ShowPopup()));
      return;
    case ID_INSTALL_UPDATE:
      InstallOfferedUpdate(window_);
      return;
    case ID_CHECK_FOR_UPDATES:
      NoteSaved(SetCheckForUpdates(!IsCheckForUpdates()));
      return;
    case ID_DIAGNOSTICS:
      // The field flips even when saving fails, so the next toggle starts from the state in effect
      // and not from the stored one.
      diagnostics_ = !diagnostics_;
      NoteSaved(SetDiagnostics(settings_, diagnostics_));
      return;
    case ID_OPEN_DIAGNOSTICS_LOG:
      OpenDiagnosticsFile();
      return;
    case ID_SHOW_DIAGNOSTICS_LOG:
      ShowDiagnosticsFileInFolder();
      return;
    case ID_CLEAR_DIAGNOSTICS_LOG:
      // MB_DEFBUTTON2 makes No the default, so a stray Enter does not clear the log.
      if (MessageBoxW(window_, WidePtr(std::u16string(kClearDiagnosticsQuestion)), WidePtr(kProductName),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) == IDYES) {
        ClearDiagnosticsFile();
      }
      return;
    case ID_UPDATE_NOW:
      CheckForUpdatesNow(window_);
      return;
    case ID_STRONG_COLORS: {
      // Only the strength flips and the colour row stays. The colour commands below do the
      // opposite: ID_COLOR_FIRST + 2 selects row 2 and keeps the strength.
      const HighlightSetting highlight = settings_.Highlight();
      NoteSaved(settings_.SetHighlight(highlight.index, !highlight.strong));
      return;
    }
  }
  if (id >= ID_COLOR_FIRST && id < ID_COLOR_FIRST + kHighlightRowCount) {
    NoteSaved(settings_.SetHighlight(id - ID_COLOR_FIRST, settings_.Highlight().strong));
    return;
  }
  int hotKeyId = 0;
  HotKeyCombo combo;
  if (DecodeHotKeyChoice(id, hotKeyId, combo)) {
    NoteSaved(hotKeys_.Choose(hotKeyId, combo));
    return;
  }
  menu_.OnCommand(id);
}

void TrayApp::OnHotKey(int id) {
  if (id == HOTKEY_TOGGLE_ENABLED) {
    // Read before the change, so that the new value and the on-screen label come from the same old
    // state, whether or not the save succeeds.
    const bool wasEnabled = settings_.Enabled();
    NoteSaved(settings_.SetEnabled(!wasEnabled));
    RefreshIcon();
    osd_.Show(EnabledLabel(!wasEnabled));
  } else if (id == HOTKEY_SWITCH_LANGUAGE) {
    const bool german = settings_.CurrentLanguage() != Language::German;
    NoteSaved(settings_.SetLanguage(german ? Language::German : Language::English));
    RefreshIcon();
    osd_.Show(LanguageLabel(german, settings_.Enabled()));
  }
}

void TrayApp::OnTrayNotify(WPARAM anchor, LPARAM notification) {
  if (!icon_) return;
  // Version 4: the event in the low word, the point (mouse or keyboard
  // focus) in wParam.
  const POINT at{GET_X_LPARAM(anchor), GET_Y_LPARAM(anchor)};
  switch (LOWORD(notification)) {
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      menu_.ShowTrayMenu(at);
      return;
    case NIN_BALLOONUSERCLICK:
      switch (icon_->Balloon().TakeOnClick()) {
        case BalloonAction::InstallUpdate:
          InstallOfferedUpdate(window_);
          break;
        case BalloonAction::OpenMenu: {
          // The shell supplies an anchor point for the menu events above but not for a balloon
          // click, so the menu opens at the cursor.
          POINT cursor{};
          GetCursorPos(&cursor);
          menu_.ShowTrayMenu(cursor);
          break;
        }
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

void TrayApp::OnUpdateChecked(WPARAM result) {
  if (!icon_) return;
  icon_->ShowBalloon(UpdateCheckedBalloon(result, OfferedUpdateVersion().value_or(u""), kRunningVersion),
                     BalloonAction::None);
}

void TrayApp::OnUpdateDownloaded(WPARAM verified) {
  if (verified != kUpdateDownloadFailed) {
    RunUpdateInstaller(window_);
    return;
  }
  MessageBoxW(window_, WidePtr(std::u16string(kDownloadFailedText)), WidePtr(kProductName), MB_OK | MB_ICONWARNING);
}

void TrayApp::OnUpdateStateChanged() {
  if (!icon_) return;
  // Without a version on offer the change passes silently. With one, a click on the balloon starts
  // the installation.
  if (const std::optional<std::u16string> offered = OfferedUpdateVersion()) {
    icon_->ShowBalloon(UpdateReadyBalloon(*offered), BalloonAction::InstallUpdate);
  }
}

void TrayApp::OnScanDone() {
  TESSELIN_ASSERT_UI_THREAD();
  std::optional<ScanResult> result = scanWorker_.TakeResult();
  if (!result) return;
  // Kept for LastStaleApps, so a menu shows the last scan collected and does not wait for a
  // running one.
  lastStale_ = result->stale.OlderApps();

  // Said when the dictionaries go missing, not again at every scan.
  if (result->dictionaries == DictionaryState::Missing) {
    // For scans that find missing, missing, present, missing, the balloon appears at the first and
    // the fourth.
    if (!dictionariesWarned_) ShowBalloon(kDictionariesMissingText, true);
    dictionariesWarned_ = true;
  } else {
    dictionariesWarned_ = false;
  }

  if (!restartNoticeDue_) return;
  // Cleared before the notice runs, so one timer gives one attempt even if the shell refuses the
  // balloon.
  restartNoticeDue_ = false;
  RunRestartNotice(kRunningVersion, result->stale, [&](const std::u16string& title, const std::u16string& text) {
    if (!icon_ || !icon_->ShowBalloon(BalloonText{title, text, BalloonKind::Information}, BalloonAction::None)) {
      return false;
    }
    // Must follow ShowBalloon, which records its own action, here None. OpenMenu replaces it only
    // after the shell took the balloon, so a refused one leaves no menu action behind.
    icon_->Balloon().BalloonShown(BalloonAction::OpenMenu);
    return true;
  });
}

std::u16string TrayApp::VersionText() const { return std::u16string(kRunningVersion); }

// The tesselin:: qualifier reaches the free function. Without it the name would find this member,
// which would call itself without end.
std::optional<std::u16string> TrayApp::OfferedUpdateVersion() { return tesselin::OfferedUpdateVersion(); }

void TrayApp::WakeUpdateChecker() { tesselin::WakeUpdateChecker(); }

}  // namespace tesselin
