// The suggestion strip: a no-activate popup of three cells side by side shown
// next to the caret. The text service fills it, shows and hides it, and is
// called back with the index of a clicked cell on the window's thread.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "candidatewindow/GdiHandles.h"

namespace tesselin {

class CandidateWindow {
 public:
  // WM_APP + 0x51: wParam 0-2 answers that cell's left edge in the low 16
  // bits and its right edge in the next 16 bits; any other wParam answers 0.
  static constexpr UINT kCellQueryMessage = WM_APP + 0x51;
  static constexpr wchar_t kClassName[] = L"TesselinCandidateWindow";

  // Fixed colours (COLORREF, 0x00BBGGRR).
  static constexpr COLORREF kBackground = 0xE3E0E0;
  static constexpr COLORREF kNormalText = 0x1E1C1C;
  static constexpr COLORREF kHoverFill = 0xFFE9DE;
  static constexpr COLORREF kSeparator = 0xD1CDCD;
  static constexpr COLORREF kBorder = 0xD6D2D2;

  // The DPI of a monitor; the default asks the system for the effective DPI
  // (96 when that fails). Tests give other DPIs through it.
  using DpiSource = std::function<UINT(HMONITOR)>;

  CandidateWindow();
  explicit CandidateWindow(DpiSource dpiForMonitor);
  ~CandidateWindow();
  CandidateWindow(const CandidateWindow&) = delete;
  CandidateWindow& operator=(const CandidateWindow&) = delete;

  void SetHighlightColors(COLORREF background, COLORREF text);
  // Takes the texts and the highlight flag; the next ShowAt repaints.
  void SetTexts(std::u16string left, std::u16string middle, std::u16string right, bool highlight);
  // Creates the window if needed, lays it out for the DPI of the caret's
  // monitor and shows it above (or, without room, below) the caret rectangle,
  // given in physical screen coordinates, without activating it.
  void ShowAt(const RECT& caret);
  void Hide();
  // For other threads: posts the hide; the hovered cell is left as it is.
  void HideAsync();
  void SetClickHandler(std::function<void(int)> handler);
  // None before the first ShowAt.
  HWND WindowHandle() const { return window_; }

  int hover() const { return hover_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool Create();
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Layout(UINT dpi);
  void Paint();
  int HitTest(POINT point) const;
  void SetHover(int cell);

  DpiSource dpiForMonitor_;
  HWND window_ = nullptr;
  GdiObject<HFONT> font_;
  UINT fontDpi_ = 0;
  std::array<std::u16string, 3> texts_;
  bool highlight_ = false;
  // What the last ShowAt laid out and where, so that an unchanged show is free.
  bool contentChanged_ = true;
  RECT shownCaret_{};
  COLORREF highlightBackground_ = 0xFFFFFF;
  COLORREF highlightText_ = 0x1E1C1C;
  std::array<RECT, 3> cells_{};
  int width_ = 0;
  int height_ = 0;
  // The rounded region the window carries.
  struct RegionShape {
    int width = 0;
    int height = 0;
    int radius = 0;
    bool operator==(const RegionShape&) const = default;
  };
  RegionShape regionShape_;
  int hover_ = -1;
  bool tracking_ = false;
  std::function<void(int)> clickHandler_;
};

}  // namespace tesselin
