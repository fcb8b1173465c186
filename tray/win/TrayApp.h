// The running tray program: the hidden main window and the state it owns.
// Every change reaches the window as a message on the one UI thread; the
// stale-application scan runs on a worker that posts its results.
#pragma once

#include <windows.h>

#include <memory>

#include "common/win/ExcludedAppsPublisher.h"
#include "common/win/SettingsWriter.h"
#include "tray/win/ChangeWatches.h"
#include "tray/win/GdiplusSession.h"
#include "tray/win/HotKeys.h"
#include "tray/win/Osd.h"
#include "tray/win/ScanWorker.h"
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

 private:
  template <typename Owner>
  friend LRESULT CALLBACK WindowProcedureOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The command table of the main window; unknown ids are ignored.
  void RunCommand(int id);
  void OnHotKey(int id);
  void OnTrayNotify(WPARAM anchor, LPARAM notification);
  void OnLearnedWordsChanged();
  void OnUpdateChecked(WPARAM result);
  void OnUpdateDownloaded(WPARAM verified);
  void OnUpdateStateChanged();
  void OnScanDone();

  void RefreshIcon();
  void ShowBalloon(std::u16string text, bool warning);
  // After a setting took effect: says once a run when the registry refused it.
  void NoteSaved(bool saved);

  // What the menu asks of the program.
  HWND MainWindow() const override { return window_; }
  std::u16string VersionText() const override;
  std::optional<std::u16string> OfferedUpdateVersion() override;
  void WakeUpdateChecker() override;
  void ShowOnScreenDisplay(const std::u16string& text) override { osd_.Show(text); }
  std::vector<AppIdentity> LastStaleApps() const override { return lastStale_; }
  void RequestScan() override { scanWorker_.Request(); }
  void HoldScans(bool held) override { scanWorker_.Hold(held); }
  void SettingSaved(bool saved) override { NoteSaved(saved); }

  HWND window_ = nullptr;
  UINT taskbarCreatedMessage_ = 0;
  UINT showRunningMessage_ = 0;
  SettingsWriter settings_;
  ExcludedAppsPublisher excludedApps_{settings_};
  ExcludedAppsWatch excludedWatch_;
  LearnedWordsWatch learnedWatch_;
  // GDI+ lives longer than the icon, which is destroyed first at exit.
  std::unique_ptr<GdiplusSession> gdiplus_;
  std::unique_ptr<TrayIcon> icon_;
  HotKeys hotKeys_;
  bool diagnostics_ = false;  // the switch in effect
  bool saveFailureShown_ = false;
  bool restartNoticeDue_ = false;  // the notice's timer fired; it runs on the next result
  bool dictionariesWarned_ = false;
  std::vector<AppIdentity> lastStale_;
  Osd osd_;
  ForegroundTracker foreground_;
  TrayMenu menu_{*this, settings_, hotKeys_, excludedApps_, foreground_};
  // Told to end first; its thread owns what it uses.
  ScanWorker scanWorker_;
};

}  // namespace tesselin
