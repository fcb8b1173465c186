// Owners of icons and GDI objects, on the pattern of the kernel handles.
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

// A pen, brush, font, bitmap or region.
template <typename Handle>
struct GdiObjectTraits {
  using Value = Handle;
  static Value None() { return nullptr; }
  static bool IsValid(Value object) { return object != nullptr; }
  static void Release(Value object) { DeleteObject(object); }
};
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;

// A memory device context.
struct MemoryDcTraits {
  using Value = HDC;
  static Value None() { return nullptr; }
  static bool IsValid(Value dc) { return dc != nullptr; }
  static void Release(Value dc) { DeleteDC(dc); }
};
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
