/*
 * Keeps the identity of the last identifiable foreground window, fed once at the start and then by
 * a system event hook whose callback finds the tracker through a file-wide pointer.
 */
#include "tray/win/ForegroundTracker.h"

#include "tray/win/OpenApps.h"

namespace tesselin {

namespace {

// The hook's callback carries no context; the UI thread's one tracker.
ForegroundTracker* g_hookedTracker = nullptr;

}  // namespace

ForegroundTracker::~ForegroundTracker() {
  hook_.Reset();  // no callback after this
  if (g_hookedTracker == this) g_hookedTracker = nullptr;
}

void ForegroundTracker::Start() {
  // The hook reports only later changes, so the window already in front is taken here.
  OnForegroundWindow(GetForegroundWindow());
  if (hook_) return;
  // Set before hooking, so the callback finds its tracker from the first event on.
  g_hookedTracker = this;
  hook_.Reset(SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, OnWinEvent, 0, 0,
                              WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
}

void ForegroundTracker::OnForegroundWindow(HWND window) {
  if (std::optional<AppIdentity> identity = IdentifyWindow(window)) last_ = std::move(identity);
}

void CALLBACK ForegroundTracker::OnWinEvent(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG, DWORD, DWORD) {
  // Events about parts of a window, not the window itself, are passed over.
  if (objectId != OBJID_WINDOW || g_hookedTracker == nullptr) return;
  g_hookedTracker->OnForegroundWindow(window);
}

}  // namespace tesselin
