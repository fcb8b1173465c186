// The tray icon's context menu and the tray window's command table. The
// menu is built from fresh reads each time it opens; learned words are
// marked with clicks while it is open and forgotten together when it closes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/win/ExcludedAppsPublisher.h"
#include "tray/AppIdentity.h"
#include "tray/win/ForegroundTracker.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {

// What the menu needs from the rest of the tray program.
class TrayMenuHost {
 public:
  virtual ~TrayMenuHost() = default;
  virtual HWND MainWindow() const = 0;
  virtual std::u16string VersionText() const = 0;
  // Whether the two hot keys were registered at start-up.
  virtual bool ToggleEnabledHotKeyRegistered() const = 0;
  virtual bool SwitchLanguageHotKeyRegistered() const = 0;
  // The version of the update on offer, read under the updater's lock.
  virtual std::optional<std::u16string> OfferedUpdateVersion() = 0;
  virtual void WakeUpdateChecker() = 0;
  virtual void ShowOnScreenDisplay(const std::u16string& text) = 0;
};

inline constexpr wchar_t kToggleEnabledHotKeyText[] = L"Ctrl+Shift+Q";
inline constexpr wchar_t kSwitchLanguageHotKeyText[] = L"Ctrl+Shift+W";

class TrayMenu {
 public:
  TrayMenu(TrayMenuHost& host, ExcludedAppsPublisher& publisher, ForegroundTracker& foreground,
           StaleAppScanner& scanner)
      : host_(host), publisher_(publisher), foreground_(foreground), scanner_(scanner) {}
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // Builds the menu at the cursor and runs it; returns after it closed and
  // the marked words were forgotten.
  void ShowTrayMenu();

  // WM_MENUSELECT of the main window.
  void OnMenuSelect(WPARAM wParam, LPARAM lParam);

  // The commands that act on the menu's tables (learned words, applications)
  // and "Forget all...", from the menu or any other sender; false for every
  // other id. An index beyond its table does nothing.
  bool OnCommand(int id);

 private:
  HMENU BuildMenu();
  HMENU BuildExcludedAppsMenu();
  HMENU BuildLearnedWordsMenu(size_t& listed);
  HMENU BuildHighlightMenu();
  void AppendWordItems(HMENU menu, size_t first, size_t end);

  static LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam);
  bool ToggleMarkFor(const MSG& message);
  void ForgetMarkedWords();

  void ForgetWord(size_t index);
  void ForgetAllWords();
  void ToggleApp(size_t index);

  TrayMenuHost& host_;
  ExcludedAppsPublisher& publisher_;
  ForegroundTracker& foreground_;
  StaleAppScanner& scanner_;

  // Live from one build to the next, so that a late command still resolves.
  std::vector<std::u16string> wordTable_;
  std::vector<AppIdentity> appTable_;
  // Only while the menu is open.
  std::vector<bool> marks_;
  UINT selection_ = 0;
  HMENU selectionMenu_ = nullptr;
  std::vector<HBITMAP> swatches_;
};

}  // namespace tesselin
