// Under Wine, with the performance counter: the stale-application scan of
// 50 running applications (half of them holding an older build of the DLL),
// first pass with an empty cache and cached pass, and the real tray program
// from the icon's click to its menu on screen (that includes a scan).
#include <windows.h>


#include <algorithm>
#include <cstdio>
#include <vector>

#include "tray/tests/AppChildren.h"
#include "tray/win/StaleAppScan.h"
#include "tray/tests/TrayTestSupport.h"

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

  TrayProcess tray;
  if (tray.Start() && tray.WaitUntilRunning()) {
    HWND window = FindTrayWindow();
    std::vector<double> times;
    for (int run = 0; run < 10; ++run) {
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      PostMessageW(window, WM_TRAY_NOTIFY, MAKEWPARAM(320, 240), MAKELPARAM(WM_CONTEXTMENU, kTrayIconId));
      PumpUntil([] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
      });
      QueryPerformanceCounter(&end);
      times.push_back(Millis(start, end));
      PostMessageW(FindWindowW(L"#32768", nullptr), WM_KEYDOWN, VK_ESCAPE, 0);
      PumpUntil([] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu == nullptr || !IsWindowVisible(menu);
      });
      PumpFor(100);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %8.2f ms   max %8.2f ms   (10 runs)\n", "tray icon click to menu shown (50 apps)",
                times[times.size() / 2], times.back());
  }
  tray.Stop();
  children.EndAll();
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
  return 0;
}

}  // namespace
}  // namespace tesselin

int main() { return tesselin::Run(); }
