// Owners of icons, GDI objects and thread-pool waits, on the pattern of the
// kernel handles.
#pragma once

#include <windows.h>

#include "common/win/WinHandles.h"

namespace tesselin {

struct IconTraits {
  using Value = HICON;
  static Value None() { return nullptr; }
  static bool IsValid(Value icon) { return icon != nullptr; }
  static void Release(Value icon) { DestroyIcon(icon); }
};
using UniqueIcon = UniqueResource<IconTraits>;

// A menu made with CreateMenu or CreatePopupMenu; destroying it destroys
// its submenus too.
struct MenuTraits {
  using Value = HMENU;
  static Value None() { return nullptr; }
  static bool IsValid(Value menu) { return menu != nullptr; }
  static void Release(Value menu) { DestroyMenu(menu); }
};
using UniqueMenu = UniqueResource<MenuTraits>;

// Bitmaps, fonts and memory device contexts, owned through the shared
// GDI owners.
using UniqueBitmap = GdiObject<HBITMAP>;
using UniqueFont = GdiObject<HFONT>;
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;

// A thread-pool wait (RegisterWaitForSingleObject); releasing it waits for a
// running callback to finish, so the callback's context outlives it.
struct ThreadPoolWaitTraits {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  static bool IsValid(Value wait) { return wait != nullptr; }
  static void Release(Value wait) { UnregisterWaitEx(wait, INVALID_HANDLE_VALUE); }
};
using UniqueThreadPoolWait = UniqueResource<ThreadPoolWaitTraits>;

}  // namespace tesselin
