// Under Wine, with the performance counter, among 50 running applications
// (half of them holding an older build of the DLL):
// - the stale-application scan, first pass with an empty cache and cached;
// - the real tray program from the icon's click to its menu on screen,
//   right after its start (its first scan, with an empty cache, running) and
//   warm (20 clicks each);
// - how long the main window takes to answer a sent message while a scan
//   runs (the first one after start, and those each menu asks for).
#include <windows.h>


#include <algorithm>
#include <cstdio>
#include <vector>

#include "tray/tests/AppChildren.h"
#include "tray/tests/TrayTestSupport.h"
#include "tray/win/OpenApps.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {
namespace {

using namespace testing;

constexpr int kApps = 50;

double Millis(LARGE_INTEGER start, LARGE_INTEGER end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart);
}

template <typename Call>
void Measure(const char* name, int runs, Call call) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    call();
    QueryPerformanceCounter(&end);
    times.push_back(Millis(start, end));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-44s median %8.2f ms   max %8.2f ms   (%d runs)\n", name, times[times.size() / 2], times.back(), runs);
}

void Report(const char* name, std::vector<double> times) {
  if (times.empty()) {
    std::printf("%-44s no samples\n", name);
    return;
  }
  std::sort(times.begin(), times.end());
  std::printf("%-44s median %8.2f ms   max %8.2f ms   (%zu runs)\n", name, times[times.size() / 2], times.back(),
              times.size());
}

bool MenuShown() {
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu);
}

// From the posted click to the menu window on screen; then closed again.
double OneClick(HWND window) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  PostMessageW(window, WM_TRAY_NOTIFY, MAKEWPARAM(320, 240), MAKELPARAM(WM_CONTEXTMENU, kTrayIconId));
  PumpUntil(MenuShown);
  QueryPerformanceCounter(&end);
  PostMessageW(window, WM_CANCELMODE, 0, 0);
  PumpUntil([] { return !MenuShown(); });
  return Millis(start, end);
}

// A fresh program each time, clicked as soon as its start-up is through.
std::vector<double> FirstClicks(int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    TrayProcess tray;
    if (!tray.Start() || !tray.WaitUntilRunning() || !WaitForMessageLoop()) {
      std::printf("  run %d: the tray did not come up\n", run);
      break;
    }
    times.push_back(OneClick(FindTrayWindow()));
    if (const int code = tray.Stop(); code != 0) std::printf("  run %d: the tray ended with %d\n", run, code);
  }
  return times;
}

void ClickToMenu(int runs, const std::u16string& registeredDll) {
  // Empty cache: the first scan goes on while the first menu opens.
  Report("click to menu shown, empty cache", FirstClicks(runs));
  // For comparison, what a first menu costs with no scan at all (no DLL
  // registered): the part of the figure above that is not the scan's.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
  Report("  (first menu of a fresh program, no scan)", FirstClicks(runs / 2));
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, REG_SZ, WidePtr(registeredDll),
                  static_cast<DWORD>((registeredDll.size() + 1) * sizeof(char16_t)));

  TrayProcess tray;
  if (!tray.Start() || !tray.WaitUntilRunning()) return;
  PumpFor(3000);  // the first scan has filled the cache
  std::vector<double> warm;
  for (int run = 0; run < runs; ++run) {
    warm.push_back(OneClick(FindTrayWindow()));
    PumpFor(50);
  }
  Report("click to menu shown, warm cache", warm);
  tray.Stop();
}

// Sent messages every 10 ms for the first 3 s after start (the first scan
// runs then), and for 1 s after each of 5 menus (each asks for a scan).
void AnswerDuringScans() {
  TrayProcess tray;
  if (!tray.Start()) return;
  PumpUntil([] { return FindTrayWindow() != nullptr; });
  HWND window = FindTrayWindow();
  std::vector<double> answers;
  auto sample = [&](DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
      LARGE_INTEGER start, done;
      DWORD_PTR result = 0;
      QueryPerformanceCounter(&start);
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) {
        QueryPerformanceCounter(&done);
        answers.push_back(Millis(start, done));
      }
      Sleep(10);
    }
  };
  sample(3000);
  for (int menu = 0; menu < 5; ++menu) {
    OneClick(window);
    sample(1000);
  }
  Report("sent message answered, scans running", answers);
  tray.Stop();
}

int Run() {
  const std::u16string dll = ProgramFolder() + u"TesselinTIP.dll";
  std::string image = ReadBytes(dll);
  if (image.size() < 4096) {
    std::printf("TesselinTIP.dll is missing beside the benchmark\n");
    return 1;
  }
  uint32_t p = 0;
  memcpy(&p, image.data() + 0x3C, 4);
  image[p + 8] ^= 1;  // another build's stamp
  const std::u16string oldDll = TempFilePath(u"tesselin-bench-old\\TesselinTIP.dll");
  CreateDirectoryW(WidePtr(TempFilePath(u"tesselin-bench-old")), nullptr);
  WriteBytes(oldDll, image);
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, REG_SZ, WidePtr(dll),
                  static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));

  AppChildren children;
  for (int i = 0; i < kApps; ++i) {
    const std::u16string title = u"Bench app " + std::u16string(1, char16_t(u'A' + i / 26)) +
                                 std::u16string(1, char16_t(u'a' + i % 26));
    children.Start(u"tool.exe", (i % 2 ? u"--load \"" + oldDll + u"\" " : u"") + u"--window \"" + title + u"\"");
    WaitForWindow(title);
  }

  size_t found = 0;
  Measure("scan of 50 applications, empty cache", 10, [&] {
    StaleAppScanner scanner;
    found = scanner.ScanAppsHoldingTip().size();
  });
  StaleAppScanner cached;
  cached.ScanAppsHoldingTip();
  Measure("scan of 50 applications, cached", 50, [&] { cached.ScanAppsHoldingTip(); });
  std::printf("  (%zu applications hold a build of the DLL)\n", found);
  Measure("open applications listed (the menu's list)", 50, [&] { ListOpenApps(); });

  ClickToMenu(20, dll);
  AnswerDuringScans();
  children.EndAll();
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
  return 0;
}

}  // namespace
}  // namespace tesselin

int main() { return tesselin::Run(); }
