// Owners of icons, menus, GDI objects and thread-pool waits, made from the
// shared owner template.
#pragma once

#include <windows.h>

#include "common/win/WinHandles.h"

namespace tesselin {

// An icon the program made (CreateIconIndirect).
using UniqueIcon = UniqueResource<HICON, &DestroyIcon>;

// A menu made with CreateMenu or CreatePopupMenu; destroying it destroys
// its submenus too.
using UniqueMenu = UniqueResource<HMENU, &DestroyMenu>;

// Bitmaps, fonts and memory device contexts, owned through the shared
// GDI owners.
using UniqueBitmap = GdiObject<HBITMAP>;
using UniqueFont = GdiObject<HFONT>;
using UniqueMemoryDc = UniqueResource<HDC, &DeleteDC>;

// A thread-pool wait (RegisterWaitForSingleObject); releasing it waits for a
// running callback to finish, so the callback's context outlives it.
inline void UnregisterWaitAndFinish(HANDLE wait) { UnregisterWaitEx(wait, INVALID_HANDLE_VALUE); }
using UniqueThreadPoolWait = UniqueResource<HANDLE, &UnregisterWaitAndFinish>;

}  // namespace tesselin
