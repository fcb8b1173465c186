// Geometry of the strip read back through its own cell query message, its
// placement next to the caret at 96 and 144 DPI, hover and click.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "candidatewindow/CandidateWindow.h"
#include "common/win/WinHandles.h"

namespace tesselin {
namespace {

// Dispatches what is waiting, paints included, and returns without blocking once the queue is
// empty.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The point (0, 0) lies on the primary monitor, so this is its area without the taskbar.
RECT WorkArea() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// Text measures made here, independently of the window, with the font the strip uses.
struct FontMeasure {
  // Members are initialised in the order of their declaration, so font and dc must stay declared
  // before previous, which uses both. The size of 11 points and the face must match those in
  // Layout, or the expected widths drift from the real ones.
  explicit FontMeasure(UINT dpi)
      : font(CreateFontW(-MulDiv(11, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI")),
        dc(GetDC(nullptr)),
        previous(SelectObject(dc, font)) {}
  ~FontMeasure() {
    // A font still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
  }
  // The bare text width; the tests add the insets and the minimum themselves.
  int Width(const std::u16string& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc, WidePtr(text), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  int LineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
  }
  HFONT font;
  HDC dc;
  HGDIOBJ previous;
};

// Runs the strip at the DPI given as the test parameter, whatever the real monitor has, by passing
// its own DPI source.
class StripTest : public ::testing::TestWithParam<UINT> {
 protected:
  // The lambda reads dpi_ when ShowAt calls it, not here. Since dpi_ is declared before strip_, it
  // is set before the strip is built and outlives it.
  StripTest() : strip_([this](HMONITOR) { return dpi_; }) {}
  UINT dpi() const { return dpi_; }
  // Rounds as the strip's own Scale does, so expected and actual pixels can be compared exactly.
  int Px(int at96) const { return MulDiv(at96, static_cast<int>(dpi_), 96); }

  // Asks the window itself for each cell and unpacks left and right from the two 16-bit halves of
  // the answer.
  std::vector<std::pair<int, int>> Cells() {
    std::vector<std::pair<int, int>> cells;
    for (WPARAM i = 0; i < 3; ++i) {
      const LRESULT packed = SendMessageW(strip_.WindowHandle(), CandidateWindow::kCellQueryMessage, i, 0);
      cells.emplace_back(static_cast<int>(packed & 0xFFFF), static_cast<int>((packed >> 16) & 0xFFFF));
    }
    return cells;
  }
  RECT Placed() {
    RECT r{};
    GetWindowRect(strip_.WindowHandle(), &r);
    return r;
  }
  // The caret is two pixels wide at either DPI; only its height is scaled.
  void ShowAtCaret(int x, int y) {
    strip_.ShowAt(RECT{x, y, x + 2, y + Px(20)});
    Pump();
  }

  UINT dpi_ = GetParam();
  CandidateWindow strip_;
};

// At 96 DPI the cells must be 0-52, 52-104 and 104-156; at 144 DPI the minimum is 78 and the strip
// 234 wide. The height still needs a full text line although nothing is drawn in it.
TEST_P(StripTest, EmptyTextsGiveMinimumWidthCellsOneLineHigh) {
  strip_.SetTexts(u"", u"", u"", false);
  ShowAtCaret(800, 500);
  ASSERT_NE(strip_.WindowHandle(), nullptr);
  const int m = Px(52);
  EXPECT_EQ(Cells(), (std::vector<std::pair<int, int>>{{0, m}, {m, 2 * m}, {2 * m, 3 * m}}));
  const RECT r = Placed();
  EXPECT_EQ(r.right - r.left, 3 * m);
  EXPECT_EQ(r.bottom - r.top, 2 * Px(10) + FontMeasure(dpi()).LineHeight());
  // The first index past the cells answers 0.
  EXPECT_EQ(SendMessageW(strip_.WindowHandle(), CandidateWindow::kCellQueryMessage, 3, 0), 0);
}

TEST_P(StripTest, CellsFitTheirTextsWithTheInsetsAndSitSideBySide) {
  const std::u16string texts[3] = {u"\"teh\"", u"the", u"an alternative of some length"};
  strip_.SetTexts(texts[0], texts[1], texts[2], true);
  ShowAtCaret(800, 500);
  FontMeasure measure(dpi());
  int left = 0;
  const auto cells = Cells();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The same rule as in Layout, but fed with widths measured outside the strip. Each expected
    // left edge is the sum of the widths before it, so a gap or an overlap would show.
    const int width = std::max(measure.Width(texts[i]) + 2 * Px(14), Px(52));
    EXPECT_EQ(cells[i], std::make_pair(left, left + width));
    left += width;
  }
  EXPECT_EQ(Placed().right - Placed().left, left);
  // The short middle word still gets the minimum width.
  EXPECT_EQ(cells[1].second - cells[1].first, std::max(measure.Width(u"the") + 2 * Px(14), Px(52)));
}

// Works out the expected position from the strip's real size, because text widths depend on the
// font of the system.
TEST_P(StripTest, PlacedAboveTheCaretOrBelowItAndKeptInsideTheWorkArea) {
  strip_.SetTexts(u"\"teh\"", u"the", u"then", true);
  const RECT work = WorkArea();
  const int gap = Px(10);
  struct Case {
    const char* where;
    int caretX, caretY;
  };
  const Case cases[] = {
      {"middle", (work.left + work.right) / 2, (work.top + work.bottom) / 2},
      {"near the top", (work.left + work.right) / 2, work.top + 3},
      {"near the right edge", work.right - 5, (work.top + work.bottom) / 2},
      {"near the left edge", work.left + 2, (work.top + work.bottom) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const RECT caret{c.caretX, c.caretY, c.caretX + 2, c.caretY + Px(20)};
    strip_.ShowAt(caret);
    Pump();
    const RECT r = Placed();
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The side is chosen by the same comparison as in ShowAt, so the test holds for whatever
    // height the font gives.
    if (caret.top - height - gap < work.top) {
      EXPECT_EQ(r.top, caret.bottom + gap) << "below the caret";
    } else {
      EXPECT_EQ(r.bottom, caret.top - gap) << "above the caret";
    }
    const int centred = (caret.left + caret.right) / 2 - width / 2;
    EXPECT_EQ(r.left, std::max(std::min(centred, static_cast<int>(work.right) - width), static_cast<int>(work.left)));
    EXPECT_GE(r.left, work.left);
    EXPECT_LE(r.right, work.right);
  }
  // The particular cases the placement exists for.
  strip_.ShowAt(RECT{work.right - 5, 400, work.right - 3, 420});
  EXPECT_EQ(Placed().right, work.right);
  // Only 3 pixels are free above, less than the gap alone, so the strip must go below: the caret
  // ends at 3 + 20 = 23 and the gap follows.
  strip_.ShowAt(RECT{work.left + 200, work.top + 3, work.left + 202, work.top + 23});
  EXPECT_EQ(Placed().top, work.top + 23 + gap);
  strip_.ShowAt(RECT{work.left + 1, 400, work.left + 3, 420});
  EXPECT_EQ(Placed().left, work.left);
}

// One strip goes through all the shows, so a region left over from an earlier size would be
// noticed. The fourth show keeps its size and takes the path on which ShowAt does not set a
// region.
TEST_P(StripTest, RoundedRegionFollowsEverySizeChange) {
  struct Show {
    const char* what;
    std::u16string left, middle, right;
    bool highlight;
    int caretX;
  };
  const Show shows[] = {
      {"first show", u"\"teh\"", u"the", u"then", true, 800},
      {"wider texts", u"\"somethign\"", u"something", u"somethings", true, 810},
      {"narrower texts", u"\"a\"", u"", u"", false, 820},
      {"same size, highlight and caret changed", u"\"a\"", u"", u"", true, 830},
      {"wider again", u"\"teh\"", u"the", u"then", true, 840},
  };
  for (const Show& show : shows) {
    SCOPED_TRACE(show.what);
    strip_.SetTexts(show.left, show.middle, show.right, show.highlight);
    ShowAtCaret(show.caretX, 500);
    const RECT r = Placed();
    const int width = r.right - r.left, height = r.bottom - r.top;
    // GetWindowRgn copies into a region that must already exist; the copy belongs to the test and
    // is deleted below.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(strip_.WindowHandle(), region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.right - box.left, width);
    EXPECT_EQ(box.bottom - box.top, height);
    EXPECT_FALSE(PtInRegion(region, 0, 0)) << "a rounded corner";
    EXPECT_FALSE(PtInRegion(region, width - 1, height - 1)) << "a rounded corner";
    // The last row must belong to the shape, which fails if the region is made without its extra
    // pixel.
    EXPECT_TRUE(PtInRegion(region, width / 2, height - 1));
    DeleteObject(region);
  }
}

// Every TEST_P above runs once at each of the two DPIs.
INSTANTIATE_TEST_SUITE_P(Dpi, StripTest, ::testing::Values(96u, 144u));

// Uses the default DPI source, so cell positions depend on the monitor and are asked from the
// strip rather than written down.
class StripMouseTest : public ::testing::Test {
 protected:
  StripMouseTest() {
    strip_.SetTexts(u"\"teh\"", u"the", u"then", true);
    strip_.SetClickHandler([this](int cell) { clicks_.push_back(cell); });
    strip_.ShowAt(RECT{700, 500, 702, 520});
    Pump();
    // The handle exists only after ShowAt, which creates the window.
    window_ = strip_.WindowHandle();
  }
  int CellMiddle(int cell) {
    const LRESULT packed = SendMessageW(window_, CandidateWindow::kCellQueryMessage, cell, 0);
    return (static_cast<int>(packed & 0xFFFF) + static_cast<int>((packed >> 16) & 0xFFFF)) / 2;
  }
  // Passing FALSE only looks: the update region stays as it is, so asking does not change the
  // answer.
  bool NeedsPaint() {
    RECT r{};
    return GetUpdateRect(window_, &r, FALSE);
  }
  // SendMessageW runs Handle before it returns, so the result can be checked at once. A y of 6
  // lies inside the cells, whose vertical insets alone add up to 20 pixels.
  void MoveTo(int x) { SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, 6)); }

  CandidateWindow strip_;
  HWND window_ = nullptr;
  std::vector<int> clicks_;
};

TEST_F(StripMouseTest, HoverRepaintsOnlyWhenTheCellChangesAndLeavingClearsIt) {
  ASSERT_NE(window_, nullptr);
  // Paints at once and so empties the update region; from here NeedsPaint tells only what the next
  // step caused. The same call separates the later steps.
  UpdateWindow(window_);
  ASSERT_FALSE(NeedsPaint());
  MoveTo(CellMiddle(0));
  EXPECT_EQ(strip_.hover(), 0);
  EXPECT_TRUE(NeedsPaint());
  UpdateWindow(window_);
  MoveTo(CellMiddle(0) + 1);  // same cell
  EXPECT_FALSE(NeedsPaint());
  MoveTo(CellMiddle(1));
  EXPECT_EQ(strip_.hover(), 1);
  EXPECT_TRUE(NeedsPaint());
  UpdateWindow(window_);
  SendMessageW(window_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(strip_.hover(), -1);
  EXPECT_TRUE(NeedsPaint());

  // Sets a hover again, so that the -1 after Hide comes from Hide and not from the leave message
  // before it.
  MoveTo(CellMiddle(2));
  strip_.Hide();
  EXPECT_EQ(strip_.hover(), -1);
  EXPECT_FALSE(IsWindowVisible(window_));
}

TEST_F(StripMouseTest, ButtonDownOnACellCallsTheHandlerWithItsIndex) {
  // The mixed order shows that the handler gets the cell's index and not a running count.
  for (int cell : {2, 0, 1}) SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(CellMiddle(cell), 5));
  EXPECT_EQ(clicks_, (std::vector<int>{2, 0, 1}));
  // Button up does nothing; a point outside the cells does nothing.
  SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(CellMiddle(1), 5));
  // The x travels as an unsigned 16-bit value, 0xFFFD; GET_X_LPARAM restores the sign, so HitTest
  // sees -3 and finds no cell.
  SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 5));
  EXPECT_EQ(clicks_.size(), 3u);
  // Without a handler a click is ignored.
  strip_.SetClickHandler(nullptr);
  SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(CellMiddle(1), 5));
  EXPECT_EQ(clicks_.size(), 3u);
}

TEST_F(StripMouseTest, NeverTakesActivation) {
  EXPECT_EQ(SendMessageW(window_, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  const LONG_PTR styles = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  EXPECT_TRUE(styles & WS_EX_NOACTIVATE);
  EXPECT_TRUE(styles & WS_EX_TOPMOST);
  EXPECT_TRUE(styles & WS_EX_TOOLWINDOW);

  // An ordinary visible window to hold the foreground while the strip is hidden and shown again.
  HWND document = CreateWindowExW(0, L"STATIC", L"document", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  SetForegroundWindow(document);
  Pump();
  // Hidden first, so that the next call really has to show the window and has a chance to activate
  // it.
  strip_.Hide();
  strip_.ShowAt(RECT{300, 300, 302, 320});
  Pump();
  EXPECT_TRUE(IsWindowVisible(window_));
  // Other test programs share the display, so only the strip's own part is checked.
  EXPECT_NE(GetForegroundWindow(), window_);
  EXPECT_NE(GetActiveWindow(), window_);
  DestroyWindow(document);
}

TEST_F(StripMouseTest, HideAsyncFromAnotherThreadHidesOnThePumpAndKeepsTheHover) {
  MoveTo(CellMiddle(2));
  std::thread other([this] { strip_.HideAsync(); });
  // After the join the hide request is already posted, so a single Pump is sure to meet it.
  other.join();
  Pump();
  EXPECT_FALSE(IsWindowVisible(window_));
  // HideAsync does not go through SetHover, unlike Hide, which would leave -1 here.
  EXPECT_EQ(strip_.hover(), 2);
}

TEST_F(StripMouseTest, SameHighlightColoursRepaintNothingNewOnesRepaint) {
  UpdateWindow(window_);
  // Must match the initial values in CandidateWindow.h, otherwise this call counts as a change and
  // repaints.
  strip_.SetHighlightColors(0xFFFFFF, 0x1E1C1C);  // the initial colours
  EXPECT_FALSE(NeedsPaint());
  strip_.SetHighlightColors(0xA8F1FF, 0x1E1C1C);
  EXPECT_TRUE(NeedsPaint());
}

}  // namespace
}  // namespace tesselin
