// TesselinTray.exe: the per-user tray program.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "common/win/WinHandles.h"
#include "tray/TrayCommandLine.h"
#include "tray/win/StaleAppsReportFile.h"
#include "tray/win/TrayApp.h"
#include "tray/win/TrayMessages.h"

namespace tesselin {
namespace {

// Leaves out the program's own path at index 0: a command line of three parts gives two arguments.
// The result is empty when parsing fails.
std::vector<std::u16string> ArgumentsAfterProgram() {
  std::vector<std::u16string> arguments;
  int count = 0;
  if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(FromWide(argv[i]));
    LocalFree(argv);
  }
  return arguments;
}

// "Local\TesselinTrayMutex", owned from start to exit.
class SingleInstance {
 public:
  SingleInstance() : mutex_(CreateMutexW(nullptr, TRUE, kTrayMutexName)) {
    // CreateMutexW also returns a valid handle when the mutex already exists, so only the last
    // error tells the first instance from a later one.
    first_ = mutex_.Valid() && GetLastError() != ERROR_ALREADY_EXISTS;
  }
  ~SingleInstance() {
    // Only the owning instance may release the mutex; its handle is closed afterwards, when mutex_
    // is destroyed.
    if (first_) ReleaseMutex(mutex_.Get());
  }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool First() const { return first_; }

 private:
  UniqueHandle mutex_;
  bool first_ = false;
};

// A second start tells the running program to show where it is; it may
// still be starting, so its window is looked for a little while.
void AskRunningInstanceToShowItself() {
  const UINT message = RegisterWindowMessageW(kShowRunningMessageName);
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (HWND window = FindWindowW(kTrayWindowClass, nullptr)) {
      PostMessageW(window, message, 0, 0);
      return;
    }
    Sleep(100);
  }
}

int RunTray(HINSTANCE instance) {
  const TrayCommandLine commandLine = ParseTrayCommandLine(ArgumentsAfterProgram());
  if (commandLine.writeStaleAppsReport) {
    WriteStaleAppsReportFile(commandLine.reportPath);
    return 0;
  }
  SingleInstance instanceLock;
  if (!instanceLock.First()) {
    AskRunningInstanceToShowItself();
    return 0;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  TrayApp app;
  if (!app.CreateMainWindow(instance)) return 1;
  app.Start();
  app.RunMessageLoop();
  return 0;
}

}  // namespace
}  // namespace tesselin

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return tesselin::RunTray(instance); }
