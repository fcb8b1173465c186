// The window procedure of a window that belongs to one object: the object
// is the creation parameter, kept in GWLP_USERDATA at WM_NCCREATE, and every
// later message goes to its HandleMessage(window, message, wParam, lParam).
// Messages before WM_NCCREATE (and after the object let go) get the default.
#pragma once

#include <windows.h>

namespace tesselin {

template <typename Owner>
LRESULT CALLBACK WindowProcedureOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return owner->HandleMessage(window, message, wParam, lParam);
}

}  // namespace tesselin
