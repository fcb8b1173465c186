// Tray program timings under Wine, with the performance counter:
// - RefreshTrayIcon alone (draw, convert, tooltip, NIM_MODIFY), beside the
//   drawing alone at two sizes;
// - the real TesselinTray.exe from CreateProcess until its icon was added
//   (seen by a stand-in taskbar, which answers at once) and the
//   language-state block was published with the end-of-start-up counter.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tray/GlyphMeasures.h"
#include "tray/tests/FakeTaskbar.h"
#include "tray/tests/TrayTestSupport.h"
#include "tray/win/GdiplusSession.h"
#include "tray/win/TrayIcon.h"

namespace tesselin {
namespace {

double Micros(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // Ticks become microseconds: at 10,000,000 ticks a second, a difference of 25,000 gives 2,500.
  return static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// Takes its own copy of the timings, because it sorts them. There must be at least one, as the
// median, front and back are read unchecked. An even count reports the upper middle value: for 10
// runs index 5, the sixth smallest. The scale divides microseconds, so 1000 goes with "ms".
void Report(const char* name, std::vector<double> micros, const char* unit = "us", double scale = 1) {
  std::sort(micros.begin(), micros.end());
  std::printf("%-44s median %9.2f %s   min %9.2f   max %9.2f   (%zu runs)\n", name, micros[micros.size() / 2] / scale,
              unit, micros.front() / scale, micros.back() / scale, micros.size());
}

template <typename Call>
void Measure(const char* name, int runs, Call call) {
  // Twenty untimed calls first, so that one-time costs such as first loads stay out of the
  // figures.
  for (int i = 0; i < 20; ++i) call();
  std::vector<double> micros;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    call();
    QueryPerformanceCounter(&end);
    micros.push_back(Micros(start, end));
  }
  Report(name, micros);
}

HWND MakeHiddenWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TesselinTrayBench";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, L"TesselinTrayBench", L"", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void BenchRefresh() {
  // Declared first and so destroyed last, after the font and the icon objects made below.
  GdiplusSession gdiplus;
  HWND window = MakeHiddenWindow();
  if (!gdiplus.Started() || !window) {
    std::printf("RefreshTrayIcon: no GDI+ or window\n");
    return;
  }
  GlyphFont font;
  for (int size : {16, 32}) {
    char name[64];
    std::snprintf(name, sizeof name, "DrawTrayGlyph + IconFromGlyph, H=%d", size);
    Measure(name, 500, [&] {
      auto glyph = DrawTrayGlyph(size, GlyphColor(false, true), font);
      UniqueIcon icon = IconFromGlyph(*glyph);
    });
  }
  TrayIcon icon(window);
  icon.RefreshTrayIcon(true, false);
  icon.Add();
  Measure("RefreshTrayIcon (Wine's own taskbar)", 500, [&] { icon.RefreshTrayIcon(true, false); });
  // The icon is taken away while the window it was made with still exists.
  icon.Delete();
  DestroyWindow(window);
}

void BenchStart() {
  testing::FakeTaskbar taskbar;
  if (!taskbar.Valid()) {
    std::printf("start-up: no stand-in taskbar\n");
    return;
  }
  std::vector<double> micros;
  for (int run = 0; run < 10; ++run) {
    // Forgets the earlier run's calls; an old NIM_ADD would otherwise meet the icon half of the
    // wait below.
    taskbar.Clear();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    testing::TrayProcess tray;
    // A failed start ends the loop but keeps the runs so far for the report, while a tray that
    // starts and never gets ready drops them all.
    if (!tray.Start()) break;
    // The condition is polled, with waits of up to 10 ms between looks, so a time can come out
    // about that much too long.
    const bool ready = testing::PumpUntil(
        [&] {
          LanguageState state;
          return taskbar.Last(NIM_ADD) != nullptr && testing::ReadState(state) && state.learnedGeneration >= 2;
        },
        30000);
    // Read before Stop, so that the tray's shutdown is not counted.
    QueryPerformanceCounter(&end);
    tray.Stop();
    if (!ready) {
      std::printf("start-up: the tray did not come up\n");
      return;
    }
    micros.push_back(Micros(start, end));
  }
  if (!micros.empty()) Report("process start to icon added + block published", micros, "ms", 1000);
}

}  // namespace
}  // namespace tesselin

int main() {
  tesselin::BenchRefresh();
  tesselin::BenchStart();
  return 0;
}
