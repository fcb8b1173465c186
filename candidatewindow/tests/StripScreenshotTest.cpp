// The strip on screen: a real decision (the typed word, the suggestion
// highlighted in each highlight row, light and strong, and an alternative),
// at 96 and 144 DPI and near the edges of the work area. The pictures are
// saved in the build tree for a person to look at; the colours of each strip
// are checked in the captured pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "candidatewindow/CandidateWindow.h"
#include "candidatewindow/tests/ScreenCapture.h"
#include "common/HighlightColors.h"

namespace tesselin {
namespace {

using testing::ScreenImage;

void PumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  } while (GetTickCount64() < end);
}

std::wstring ShotPath(const wchar_t* name) {
  const std::wstring folder = L"" TESSELIN_SCREENSHOT_DIR;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"/" + name;
}

RECT Screen() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT WorkArea() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

std::pair<int, int> Cell(HWND window, int cell) {
  const LRESULT packed = SendMessageW(window, CandidateWindow::kCellQueryMessage, cell, 0);
  return {static_cast<int>(packed & 0xFFFF), static_cast<int>((packed >> 16) & 0xFFFF)};
}

struct ShownStrip {
  std::unique_ptr<CandidateWindow> window;
  COLORREF middleFill;
  COLORREF middleText;
  bool highlight;
  int hovered = -1;
};

// The colours the text service gives the strip for a highlight row.
std::pair<COLORREF, COLORREF> RowColors(int row, bool strong) {
  if (row < 1 || row > 6) return {0xFFFFFF, 0x1E1C1C};
  const HighlightPair pair = HighlightColorsFor(row, std::nullopt);
  return strong ? std::pair<COLORREF, COLORREF>{pair.strong, 0xFFFFFF} : std::pair<COLORREF, COLORREF>{pair.light, 0x1E1C1C};
}

ShownStrip Show(UINT dpi, int row, bool strong, bool highlight, const RECT& caret) {
  ShownStrip shown;
  shown.window = std::make_unique<CandidateWindow>([dpi](HMONITOR) { return dpi; });
  auto [fill, text] = RowColors(row, strong);
  shown.window->SetHighlightColors(fill, text);
  shown.window->SetTexts(u"\"teh\"", u"the", u"then", highlight);
  shown.window->ShowAt(caret);
  shown.middleFill = highlight ? fill : CandidateWindow::kBackground;
  shown.middleText = text;
  shown.highlight = highlight;
  return shown;
}

// The fill of each cell, a few pixels in from its left edge at half height,
// where no text is drawn.
void ExpectCellFills(const ScreenImage& image, const ShownStrip& strip) {
  HWND window = strip.window->WindowHandle();
  ASSERT_NE(window, nullptr);
  RECT placed{};
  GetWindowRect(window, &placed);
  const int y = (placed.top + placed.bottom) / 2;
  COLORREF expected[3] = {CandidateWindow::kBackground, strip.middleFill, CandidateWindow::kBackground};
  // A hovered cell is filled, except the highlighted middle cell, which keeps its highlight.
  if (strip.hovered >= 0 && !(strip.hovered == 1 && strip.highlight)) expected[strip.hovered] = CandidateWindow::kHoverFill;
  for (int cell = 0; cell < 3; ++cell) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(image.At(placed.left + Cell(window, cell).first + 4, y), expected[cell]);
  }
}

// The pointer out of the way, so that no strip shows a hovered cell by accident.
void ParkPointer() { SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1); }

TEST(StripOnScreen, EveryHighlightRowLightAndStrong) {
  ParkPointer();
  const RECT work = WorkArea();
  const int width = work.right - work.left, height = work.bottom - work.top;
  std::vector<ShownStrip> strips;
  for (int row = 0; row <= 6; ++row) {
    for (bool strong : {false, true}) {
      const int x = work.left + width * (strong ? 45 : 20) / 100;
      const int y = work.top + 60 + row * (height - 120) / 7;
      strips.push_back(Show(96, row, strong, true, RECT{x, y, x + 2, y + 20}));
    }
  }
  // A word whose suggestion a space would not apply: no highlight.
  const int x = work.left + width * 70 / 100;
  strips.push_back(Show(96, 3, false, false, RECT{x, work.top + 200, x + 2, work.top + 220}));
  // The mouse over a cell: the left one, the highlighted middle one, and an unhighlighted middle one.
  strips.push_back(Show(96, 2, false, true, RECT{x, work.top + 400, x + 2, work.top + 420}));
  strips.push_back(Show(96, 5, true, true, RECT{x, work.top + 500, x + 2, work.top + 520}));
  strips.push_back(Show(96, 1, false, false, RECT{x, work.top + 600, x + 2, work.top + 620}));
  const int hoveredCells[] = {0, 1, 1};
  for (int i = 0; i < 3; ++i) {
    ShownStrip& strip = strips[strips.size() - 3 + i];
    HWND window = strip.window->WindowHandle();
    const auto [left, right] = Cell(window, hoveredCells[i]);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM((left + right) / 2, 4));
    strip.hovered = hoveredCells[i];
  }
  PumpFor(400);

  ScreenImage image = ScreenImage::Capture(Screen());
  ASSERT_FALSE(image.empty());
  EXPECT_TRUE(image.SavePng(ShotPath(L"strip-highlight-rows.png")));
  for (const ShownStrip& strip : strips) ExpectCellFills(image, strip);
}

TEST(StripOnScreen, HighDpiAndTheEdgesOfTheWorkArea) {
  ParkPointer();
  const RECT work = WorkArea();
  std::vector<ShownStrip> strips;
  const int middleY = (work.top + work.bottom) / 2;
  // 144 DPI in the middle, near the top (shown below the caret), and at the right edge.
  strips.push_back(Show(144, 1, false, true, RECT{work.left + 400, middleY, work.left + 403, middleY + 30}));
  strips.push_back(Show(144, 2, true, true, RECT{work.left + 400, work.top + 2, work.left + 403, work.top + 32}));
  strips.push_back(Show(96, 5, true, true, RECT{work.right - 4, middleY, work.right - 2, middleY + 20}));
  strips.push_back(Show(96, 4, false, true, RECT{work.left + 700, work.top + 1, work.left + 702, work.top + 21}));
  PumpFor(400);

  ScreenImage image = ScreenImage::Capture(Screen());
  ASSERT_FALSE(image.empty());
  EXPECT_TRUE(image.SavePng(ShotPath(L"strip-dpi-and-edges.png")));
  for (const ShownStrip& strip : strips) ExpectCellFills(image, strip);

  RECT r{};
  GetWindowRect(strips[1].window->WindowHandle(), &r);
  EXPECT_EQ(r.top, work.top + 32 + MulDiv(10, 144, 96)) << "below the caret near the top";
  GetWindowRect(strips[2].window->WindowHandle(), &r);
  EXPECT_EQ(r.right, work.right) << "ends at the right edge";
}

}  // namespace
}  // namespace tesselin
