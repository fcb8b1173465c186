// The on-screen label: a dark rounded label near the bottom of the monitor
// the user works on, which never takes focus or clicks and hides itself
// after 1.3 s.
#pragma once

#include <windows.h>

#include <string>

#include "tray/win/GdiResources.h"

namespace tesselin {

inline constexpr wchar_t kOsdWindowClass[] = L"TesselinOsd";
inline constexpr wchar_t kOsdFontFace[] = L"Segoe UI";
inline constexpr UINT_PTR kOsdHideTimer = 1;

class Osd {
 public:
  Osd() = default;
  ~Osd();
  Osd(const Osd&) = delete;
  Osd& operator=(const Osd&) = delete;

  // Shows `text`, or replaces the text shown, and restarts the 1.3 s.
  void Show(const std::u16string& text);

 private:
  template <typename Owner>
  friend LRESULT CALLBACK WindowProcedureOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool EnsureWindow();
  void Paint();

  HWND window_ = nullptr;
  UniqueFont font_;
  int fontDpi_ = 0;
  int currentDpi_ = 96;
  std::u16string text_;
};

}  // namespace tesselin
