/*
 * Shows a strip of three text cells near the caret and reports clicks on them by index. Callers
 * set texts and colours at any time, but a new text reaches the screen only through ShowAt, which
 * measures the cells, places the window and invalidates it. Layout leaves its results in the cell
 * rectangles, width and height, and Paint, HitTest and the cell query all read those, so the three
 * agree on where a cell lies. Window messages arrive through WindowProc, which finds the object in
 * the window's user data and passes them to Handle.
 */
#include "candidatewindow/CandidateWindow.h"

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>

#include "candidatewindow/GdiHandles.h"

namespace tesselin {
namespace {

// Pixel measures at 96 DPI.
constexpr int kHorizontalInset = 14;
constexpr int kVerticalInset = 10;
constexpr int kMinimumCellWidth = 52;
constexpr int kCaretGap = 10;
constexpr int kCornerRadius = 10;
constexpr int kFontPoints = 11;

// MulDiv rounds to the nearest pixel: at 144 DPI an inset of 14 becomes 21 and a minimum width of
// 52 becomes 78.
int Scale(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }


// A null monitor or a zero answer also gives 96, since a DPI of 0 would scale every measure to
// nothing.
UINT EffectiveDpi(HMONITOR monitor) {
  UINT x = 0, y = 0;
  if (!monitor || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0) return 96;
  return x;
}

// The class is registered once per process under the host executable and
// never unregistered, so it must not name a procedure inside this DLL: a
// later copy of the DLL, loaded elsewhere after this one was freed, would
// find a class pointing into freed memory. The class therefore carries
// DefWindowProcW, which lives as long as the process, and every window gets
// the procedure of the copy that created it right after creation.
bool EnsureClassRegistered() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // With CS_DBLCLKS the second press of a double click arrives as WM_LBUTTONDBLCLK, which Handle
  // leaves to the default procedure, so a double click calls the handler once.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = CandidateWindow::kClassName;
  if (RegisterClassExW(&wc)) return true;
  // Each Create comes through here, so finding the class already registered counts as success.
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CandidateWindow::CandidateWindow() : CandidateWindow(EffectiveDpi) {}

CandidateWindow::CandidateWindow(DpiSource dpiForMonitor) : dpiForMonitor_(std::move(dpiForMonitor)) {
  // An empty function would throw when ShowAt calls it, so it is replaced by the system's answer.
  if (!dpiForMonitor_) dpiForMonitor_ = EffectiveDpi;
}

CandidateWindow::~CandidateWindow() {
  if (window_) {
    // DestroyWindow sends messages while it runs. With the user data cleared first, WindowProc
    // hands them to DefWindowProcW instead of to an object that is being destroyed.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void CandidateWindow::SetHighlightColors(COLORREF background, COLORREF text) {
  if (background == highlightBackground_ && text == highlightText_) return;
  highlightBackground_ = background;
  highlightText_ = text;
  // Colours do not alter the layout, so a repaint is enough and no new ShowAt is needed.
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void CandidateWindow::SetTexts(std::u16string left, std::u16string middle, std::u16string right, bool highlight) {
  std::array<std::u16string, 3> texts{std::move(left), std::move(middle), std::move(right)};
  // Returning here leaves contentChanged_ as it was, so an earlier change that has not been shown
  // yet still gets its layout.
  if (texts == texts_ && highlight == highlight_) return;
  texts_ = std::move(texts);
  highlight_ = highlight;
  contentChanged_ = true;
}

void CandidateWindow::SetClickHandler(std::function<void(int)> handler) { clickHandler_ = std::move(handler); }

bool CandidateWindow::Create() {
  if (!EnsureClassRegistered()) return false;
  HWND window;
  {
    // A window takes its DPI awareness from the thread that creates it, so the switch must
    // surround CreateWindowExW. The window starts hidden and without size; ShowAt gives it both.
    ThreadDpiScope dpiScope(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP, 0, 0, 0,
                             0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  if (!window) return false;
  // The object pointer goes in before the procedure that reads it, and window_ is set last. Until
  // then WindowProc sees a different handle in the object and uses the default handling.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CandidateWindow::WindowProc));
  window_ = window;
  return true;
}

void CandidateWindow::ShowAt(const RECT& caret) {
  if (!window_ && !Create()) return;
  // The caret is in physical pixels; under another awareness the system could scale the monitor
  // and window coordinates used below.
  ThreadDpiScope dpiScope(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  HMONITOR monitor = MonitorFromRect(&caret, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = monitor ? dpiForMonitor_(monitor) : 96;
  // The refresh shows the strip after every key; when nothing it shows has
  // changed, moving, reshaping and repainting it again is wasted work.
  if (!contentChanged_ && dpi == fontDpi_ && EqualRect(&caret, &shownCaret_) && IsWindowVisible(window_)) return;
  Layout(dpi);

  const int gap = Scale(kCaretGap, dpi);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT work{};
  if (monitor && GetMonitorInfoW(monitor, &info)) {
    work = info.rcWork;
  } else {
    // Without monitor data the whole virtual screen serves as the limit. Its origin can be
    // negative when a monitor stands left of or above the primary one.
    work = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }

  // With a caret top of 500, a height of 40 and a gap of 10 the strip starts at 450. With a caret
  // top of 3 and a work area from 0, the result would be -47, so it goes below the caret.
  int y = caret.top - height_ - gap;
  if (y < work.top) y = caret.bottom + gap;
  // Centred on the caret: a caret from 800 to 802 and a width of 156 give 801 - 78 = 723. The left
  // limit is applied last, so a strip wider than the work area keeps its left edge visible.
  int x = (caret.left + caret.right) / 2 - width_ / 2;
  x = std::min(x, static_cast<int>(work.right) - width_);
  x = std::max(x, static_cast<int>(work.left));

  SetWindowPos(window_, HWND_TOPMOST, x, y, width_, height_, SWP_SHOWWINDOW | SWP_NOACTIVATE);

  // The shape follows the size and the corner radius alone, and setting it
  // reconfigures the window once more: a strip of unchanged size keeps its own.
  const RegionShape shape{width_, height_, Scale(kCornerRadius, dpi)};
  if (shape != regionShape_) {
    GdiObject<HRGN> region(
        CreateRoundRectRgn(0, 0, shape.width + 1, shape.height + 1, 2 * shape.radius, 2 * shape.radius));
    if (region && SetWindowRgn(window_, region.Get(), TRUE)) {
      static_cast<void>(region.Release());  // the window owns it now
      // Recorded only after success, so a failed attempt is repeated by the next ShowAt that gets
      // this far.
      regionShape_ = shape;
    }
  }
  InvalidateRect(window_, nullptr, TRUE);
  shownCaret_ = caret;
  contentChanged_ = false;
}

void CandidateWindow::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
  SetHover(-1);
}

void CandidateWindow::HideAsync() {
  // Does not wait for the window's thread. SetHover is left out because hover_ is plain state that
  // this thread also uses.
  if (window_) ShowWindowAsync(window_, SW_HIDE);
}

// Measures the texts in the strip's font and sets the cells side by side from x = 0. At 96 DPI a
// text 30 pixels wide gets 30 + 28 = 58, while one of 20 would get 48 and is raised to 52.
void CandidateWindow::Layout(UINT dpi) {
  if (!font_ || fontDpi_ != dpi) {
    // A negative height asks for the character height without internal leading: 11 points give -15
    // at 96 DPI and -22 at 144.
    font_.Reset(CreateFontW(-MulDiv(kFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI"));
    fontDpi_ = dpi;
  }
  const int p = Scale(kHorizontalInset, dpi);
  const int q = Scale(kVerticalInset, dpi);
  const int m = Scale(kMinimumCellWidth, dpi);

  ScreenDc screen;
  SelectedObject selected(screen.Get(), font_.Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);

  int left = 0;
  int height = 0;
  for (size_t i = 0; i < texts_.size(); ++i) {
    SIZE size{};
    GetTextExtentPoint32W(screen.Get(), WidePtr(texts_[i]), static_cast<int>(texts_[i].size()), &size);
    // An empty text still has the height of a line.
    if (size.cy == 0) size.cy = metrics.tmHeight;
    const int width = std::max(static_cast<int>(size.cx) + 2 * p, m);
    cells_[i] = RECT{left, 0, left + width, 0};
    left += width;
    height = std::max(height, 2 * q + static_cast<int>(size.cy));
  }
  // The tallest text decides the common height, which is known only after all three have been
  // measured.
  for (RECT& cell : cells_) cell.bottom = height;
  width_ = left;
  height_ = height;
}

// Draws everything into a memory bitmap and copies it over in one step, so no half-drawn state
// reaches the screen. The scoped objects are destroyed in reverse order, so each selection is
// undone before the object it selected is deleted.
void CandidateWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (!dc) return;
  RECT client{0, 0, width_, height_};
  GetClientRect(window_, &client);
  const int w = client.right, h = client.bottom;
  {
    MemoryDc memory(dc);
    // Made for the window's DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would lose the colours.
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, std::max(w, 1), std::max(h, 1)));
    if (memory.Get() && bitmap) {
      HDC m = memory.Get();
      SelectedObject selectedBitmap(m, bitmap.Get());

      auto fill = [&](const RECT& r, COLORREF color) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(color));
        FillRect(m, &r, brush.Get());
      };
      auto text = [&](int cell, COLORREF color) {
        SetTextColor(m, color);
        RECT r = cells_[cell];
        DrawTextW(m, WidePtr(texts_[cell]), static_cast<int>(texts_[cell].size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
      };
      GdiObject<HPEN> separatorPen(CreatePen(PS_SOLID, 1, kSeparator));
      auto separator = [&](int x) {
        SelectedObject pen(m, separatorPen.Get());
        MoveToEx(m, x, 0, nullptr);
        LineTo(m, x, h);
      };

      fill(client, kBackground);
      SelectedObject selectedFont(m, font_.Get());
      // Keeps the glyph background from painting over the cell's fill.
      SetBkMode(m, TRANSPARENT);

      if (hover_ == 0) fill(cells_[0], kHoverFill);
      text(0, kNormalText);
      separator(cells_[0].right);

      // The highlight takes precedence, so hovering over a highlighted middle cell does not change
      // its look.
      if (highlight_)
        fill(cells_[1], highlightBackground_);
      else if (hover_ == 1)
        fill(cells_[1], kHoverFill);
      text(1, highlight_ ? highlightText_ : kNormalText);
      separator(cells_[1].right);

      if (hover_ == 2) fill(cells_[2], kHoverFill);
      text(2, kNormalText);

      const int radius = Scale(kCornerRadius, fontDpi_ ? fontDpi_ : 96);
      GdiObject<HPEN> borderPen(CreatePen(PS_SOLID, 1, kBorder));
      {
        SelectedObject pen(m, borderPen.Get());
        // RoundRect also fills its inside; the null brush leaves the cells drawn so far intact.
        SelectedObject brush(m, GetStockObject(NULL_BRUSH));
        RoundRect(m, 0, 0, w, h, 2 * radius, 2 * radius);
      }
      BitBlt(dc, 0, 0, w, h, m, 0, 0, SRCCOPY);
    }
  }
  EndPaint(window_, &ps);
}

int CandidateWindow::HitTest(POINT point) const {
  // PtInRect leaves out the right and bottom edges, so a shared edge belongs to the cell on its
  // right: with 52-pixel cells, x = 52 is cell 1. Before the first layout the rectangles are empty
  // and nothing is hit.
  for (int i = 0; i < 3; ++i) {
    if (PtInRect(&cells_[i], point)) return i;
  }
  return -1;
}

void CandidateWindow::SetHover(int cell) {
  // Mouse moves come in great numbers; only a change of cell costs a repaint.
  if (hover_ == cell) return;
  hover_ = cell;
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK CandidateWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CandidateWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || self->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT CandidateWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEACTIVATE:
      // The window stays inactive, but the click itself is still delivered.
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      // A leave request is used up by one WM_MOUSELEAVE, which clears tracking_ so that the next
      // move asks again.
      if (!tracking_) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
        tracking_ = true;
      }
      SetHover(HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // A click acts on button down.
      const int cell = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (cell >= 0 && clickHandler_) {
        auto handler = clickHandler_;  // the handler may replace itself
        handler(cell);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHover(-1);
      return 0;
    case kCellQueryMessage: {
      // WPARAM is unsigned, so this one check also keeps out negative values before the array is
      // indexed.
      if (wParam > 2) return 0;
      const RECT& cell = cells_[wParam];
      // A middle cell from 52 to 104 answers 0x00680034.
      const auto packed = (static_cast<UINT32>(cell.left) & 0xFFFF) | ((static_cast<UINT32>(cell.right) & 0xFFFF) << 16);
      return static_cast<LRESULT>(packed);
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace tesselin
