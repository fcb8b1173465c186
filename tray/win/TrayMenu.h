// The tray icon's context menu and the tray window's command table. The
// menu is built each time it opens from the settings in effect and the last
// scan, at once; learned words are marked with clicks while it is open and
// forgotten together when it closes. One menu is open at a time.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/win/ExcludedAppsPublisher.h"
#include "common/win/SettingsWriter.h"
#include "tray/AppIdentity.h"
#include "tray/win/ForegroundTracker.h"
#include "tray/win/HotKeys.h"

namespace tesselin {

// What the menu needs from the rest of the tray program.
class TrayMenuHost {
 public:
  virtual ~TrayMenuHost() = default;
  virtual HWND MainWindow() const = 0;
  virtual std::u16string VersionText() const = 0;
  // The version of the update on offer, read under the updater's lock.
  virtual std::optional<std::u16string> OfferedUpdateVersion() = 0;
  virtual void WakeUpdateChecker() = 0;
  virtual void ShowOnScreenDisplay(const std::u16string& text) = 0;
  // The applications on an older build, from the last scan; and a new scan
  // for the next menu (none starts while one runs).
  virtual std::vector<AppIdentity> LastStaleApps() const = 0;
  virtual void RequestScan() = 0;
  // Holds a running scan while the menu is built and until it is on
  // screen (the owner's WM_ENTERIDLE lifts it too).
  virtual void HoldScans(bool held) = 0;
  // After a command of the menu's own took effect: whether it was saved.
  virtual void SettingSaved(bool saved) = 0;
};

class TrayMenu {
 public:
  TrayMenu(TrayMenuHost& host, const SettingsWriter& settings, const HotKeys& hotKeys, ExcludedAppsPublisher& publisher,
           ForegroundTracker& foreground)
      : host_(host), settings_(settings), hotKeys_(hotKeys), publisher_(publisher), foreground_(foreground) {}
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // Builds the menu at `at` (screen coordinates) and runs it; returns after
  // it closed and the marked words were forgotten. While a menu is being
  // built or shown, another call does nothing.
  void ShowTrayMenu(POINT at);
  bool IsOpen() const { return open_ != nullptr; }

  // WM_MENUSELECT of the main window.
  void OnMenuSelect(WPARAM wParam, LPARAM lParam);

  // The commands that act on the menu's tables (learned words, applications)
  // and "Forget all...", from the menu or any other sender; false for every
  // other id. An index beyond its table does nothing.
  bool OnCommand(int id);

 private:
  // What belongs to one open menu; released in this order: the hook, the
  // menu (with its submenus), the swatch bitmaps.
  struct OpenMenu;

  void BuildMenu(OpenMenu& open);
  HMENU BuildExcludedAppsMenu();
  HMENU BuildLearnedWordsMenu(size_t& listed);
  HMENU BuildHighlightMenu(OpenMenu& open);
  HMENU BuildKeyboardShortcutsMenu();
  void AppendWordItems(HMENU menu, size_t first, size_t end);
  std::u16string HotKeyItemLabel(int id) const;

  static LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam);
  bool ToggleMarkFor(OpenMenu& open, const MSG& message);
  void ForgetMarkedWords(const OpenMenu& open);

  void ForgetWord(size_t index);
  void ForgetAllWords();
  void ToggleApp(size_t index);

  TrayMenuHost& host_;
  const SettingsWriter& settings_;
  const HotKeys& hotKeys_;
  ExcludedAppsPublisher& publisher_;
  ForegroundTracker& foreground_;

  // Live from one build to the next, so that a late command still resolves.
  std::vector<std::u16string> wordTable_;
  std::vector<AppIdentity> appTable_;
  // The menu being built or shown, else null.
  OpenMenu* open_ = nullptr;
};

}  // namespace tesselin
