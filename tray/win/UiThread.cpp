#include "tray/win/UiThread.h"

#include <atomic>

namespace tesselin {

namespace {
// Process-wide: the one UI thread of the tray program.
std::atomic<DWORD> g_uiThread{0};
}  // namespace

void BindUiThread() { g_uiThread.store(GetCurrentThreadId()); }

bool OnUiThread() {
  const DWORD bound = g_uiThread.load();
  return bound == 0 || bound == GetCurrentThreadId();
}

}  // namespace tesselin
