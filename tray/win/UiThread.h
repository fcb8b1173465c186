// Debug-build checks that the tray's UI-thread operations (menus, icon,
// label, settings writes, scan results) run on the thread that owns the main
// window. Release builds compile them away.
#pragma once

#include <windows.h>

#include <cassert>

namespace tesselin {

// Called once by the thread that creates the main window.
void BindUiThread();
// True on the bound thread, and anywhere before a thread was bound (the
// tests drive single pieces from their own thread).
bool OnUiThread();

}  // namespace tesselin

#ifdef NDEBUG
#define TESSELIN_ASSERT_UI_THREAD() ((void)0)
#else
#define TESSELIN_ASSERT_UI_THREAD() assert(::tesselin::OnUiThread() && "called off the tray's UI thread")
#endif
