// The running tray program: the hidden main window and the state it owns.
// Every change reaches the window as a message on the one UI thread.
#pragma once

#include <windows.h>

#include <memory>

#include "common/win/ExcludedAppsPublisher.h"
#include "common/win/SettingsWriter.h"
#include "tray/win/ChangeWatches.h"
#include "tray/win/GdiplusSession.h"
#include "tray/win/Osd.h"
#include "tray/win/TrayIcon.h"
#include "tray/win/TrayMenu.h"

namespace tesselin {

class TrayApp : private TrayMenuHost {
 public:
  TrayApp() = default;
  TrayApp(const TrayApp&) = delete;
  TrayApp& operator=(const TrayApp&) = delete;

  // Creates the hidden window; false when it cannot be made.
  bool CreateMainWindow(HINSTANCE instance);
  // Settings, shared blocks, watches, icon and hot keys, in their order.
  void Start();
  // The message loop until the window is gone.
  void RunMessageLoop();

  HWND Window() const { return window_; }
  // Whether start-up registered the hot key of that id (the menu marks a
  // hot key that another program holds).
  bool HotKeyRegistered(int id) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // The command table of the main window; unknown ids are ignored.
  void RunCommand(int id);
  void OnHotKey(int id);
  void OnTrayNotify(LPARAM notification);
  void OnLearnedWordsChanged();
  void OnUpdateChecked(WPARAM result);
  void OnUpdateDownloaded(WPARAM verified);
  void OnUpdateStateChanged();
  void OnRestartNoticeTimer();

  // What the menu asks of the program.
  HWND MainWindow() const override { return window_; }
  std::u16string VersionText() const override;
  bool ToggleEnabledHotKeyRegistered() const override { return toggleEnabledHotKey_; }
  bool SwitchLanguageHotKeyRegistered() const override { return switchLanguageHotKey_; }
  std::optional<std::u16string> OfferedUpdateVersion() override;
  void WakeUpdateChecker() override;
  void ShowOnScreenDisplay(const std::u16string& text) override { osd_.Show(text); }

  HWND window_ = nullptr;
  UINT taskbarCreatedMessage_ = 0;
  SettingsWriter settings_;
  ExcludedAppsPublisher excludedApps_{settings_};
  ExcludedAppsWatch excludedWatch_;
  LearnedWordsWatch learnedWatch_;
  // GDI+ lives longer than the icon, which is destroyed first at exit.
  std::unique_ptr<GdiplusSession> gdiplus_;
  std::unique_ptr<TrayIcon> icon_;
  bool toggleEnabledHotKey_ = false;
  bool switchLanguageHotKey_ = false;
  Osd osd_;
  ForegroundTracker foreground_;
  StaleAppScanner staleScanner_;
  TrayMenu menu_{*this, excludedApps_, foreground_, staleScanner_};
};

}  // namespace tesselin
