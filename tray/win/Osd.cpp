#include "tray/win/Osd.h"

#include <shellscalingapi.h>

#include "common/win/WinHandles.h"
#include "tray/DpiScale.h"
#include "tray/OsdGeometry.h"
#include "tray/win/TrayIcon.h"
#include "tray/win/UiThread.h"
#include "tray/win/WindowProcedure.h"

namespace tesselin {
namespace {

// The window class is registered once per process.
bool RegisterOsdClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedureOf<Osd>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kOsdWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

// Falls back to 96, the DPI of 100 % scaling, so that the font and the placement still get a
// usable value.
int MonitorDpi(HMONITOR monitor) {
  UINT dpiX = 0, dpiY = 0;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) return 96;
  return static_cast<int>(dpiX);
}

}  // namespace

Osd::~Osd() {
  if (window_) DestroyWindow(window_);
}

bool Osd::EnsureWindow() {
  if (window_) return true;
  if (!RegisterOsdClass()) return false;
  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
                            kOsdWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                            this);
  if (!window_) return false;
  SetLayeredWindowAttributes(window_, 0, 235, LWA_ALPHA);
  return true;
}

void Osd::Show(const std::u16string& text) {
  TESSELIN_ASSERT_UI_THREAD();
  if (!EnsureWindow()) return;
  text_ = text;
  SetWindowTextW(window_, WidePtr(text_));

  HMONITOR monitor = MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  currentDpi_ = MonitorDpi(monitor);

  if (!font_.Valid() || fontDpi_ != currentDpi_) {
    font_.Reset(CreateFontW(FontHeightForDpi(13, currentDpi_), 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            0, 0, CLEARTYPE_QUALITY, 0, kOsdFontFace));
    fontDpi_ = currentDpi_;
  }

  SIZE extent{};
  if (HDC dc = GetDC(window_)) {
    const HGDIOBJ old = SelectObject(dc, font_.Get());
    GetTextExtentPoint32W(dc, WidePtr(text_), static_cast<int>(text_.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
  }

  const MonitorArea work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  const OsdPlacement place = PlaceOsd(work, extent.cx, extent.cy, currentDpi_);
  // The window owns the region once it is set.
  SetWindowRgn(window_,
               CreateRoundRectRgn(0, 0, place.width + 1, place.height + 1, 2 * place.cornerRadius,
                                  2 * place.cornerRadius),
               FALSE);
  SetWindowPos(window_, HWND_TOPMOST, place.x, place.y, place.width, place.height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
  SetTimer(window_, kOsdHideTimer, kOsdShowMilliseconds, nullptr);
}

void Osd::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // A high-contrast theme gives its own window colours.
  const bool contrast = HighContrastOn();
  {
    GdiObject<HBRUSH> background(CreateSolidBrush(contrast ? GetSysColor(COLOR_WINDOW) : RGB(32, 32, 32)));
    FillRect(dc, &client, background.Get());
  }
  const HGDIOBJ old = SelectObject(dc, font_.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, contrast ? GetSysColor(COLOR_WINDOWTEXT) : RGB(255, 255, 255));
  DrawTextW(dc, WidePtr(text_), static_cast<int>(text_.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(window_, &paint);
}

LRESULT Osd::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (window == window_) {
        Paint();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_TIMER:
      if (wParam == kOsdHideTimer) {
        KillTimer(window, kOsdHideTimer);
        ShowWindow(window, SW_HIDE);
        return 0;
      }
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tesselin
