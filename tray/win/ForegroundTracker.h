// Remembers the application the user worked in last, so that the menu can
// offer to exclude it: windows without an identity (taskbar, desktop, menus,
// the tray program's own) leave the last one in place.
#pragma once

#include <windows.h>

#include <optional>

#include "common/win/WinHandles.h"
#include "tray/AppIdentity.h"

namespace tesselin {

class ForegroundTracker {
 public:
  ForegroundTracker() = default;
  ~ForegroundTracker();
  ForegroundTracker(const ForegroundTracker&) = delete;
  ForegroundTracker& operator=(const ForegroundTracker&) = delete;

  // Takes the current foreground window and hooks foreground changes of all
  // processes (out of context, delivered through this thread's message loop).
  // One tracker per process hooks at a time.
  void Start();

  // A foreground change to `window` (also called directly where the system
  // sends no foreground events).
  void OnForegroundWindow(HWND window);

  const std::optional<AppIdentity>& LastForegroundApp() const { return last_; }

 private:
  static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId, LONG childId,
                                  DWORD thread, DWORD time);

  std::optional<AppIdentity> last_;
  UniqueWinEventHook hook_;
};

}  // namespace tesselin
