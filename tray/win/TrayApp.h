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

namespace tesselin {

class TrayApp {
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
};

}  // namespace tesselin
