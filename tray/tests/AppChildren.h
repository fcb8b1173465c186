// Test support: the small test applications as real processes, started
// from the folder of the test and ended with the test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/tests/StoreTestSupport.h"
#include "common/win/WinHandles.h"

namespace tesselin::testing {

struct AppChild {
  UniqueHandle process;
  DWORD processId = 0;
};

// Ends every started application when it goes.
class AppChildren {
 public:
  AppChildren() = default;
  AppChildren(const AppChildren&) = delete;
  AppChildren& operator=(const AppChildren&) = delete;
  ~AppChildren() { EndAll(); }

  // Starts `program` (a file beside the test) with `arguments`; its id, or 0.
  DWORD Start(const std::u16string& program, const std::u16string& arguments) {
    return StartPath(ProgramFolder() + program, arguments);
  }

  // Starts the program at `exe` with `arguments`; its id, or 0.
  DWORD StartPath(const std::u16string& exe, const std::u16string& arguments) {
    DWORD processId = 0;
    UniqueHandle process = StartProcess(exe, arguments, &processId);
    if (!process) return 0;
    children_.push_back({std::move(process), processId});
    return processId;
  }

  void End(DWORD processId) {
    for (AppChild& child : children_) {
      if (child.processId == processId && child.process) {
        TerminateProcess(child.process.Get(), 0);
        WaitForSingleObject(child.process.Get(), 5000);
        child.process.Reset();
      }
    }
  }

  void EndAll() {
    for (AppChild& child : children_) End(child.processId);
    children_.clear();
  }

 private:
  std::vector<AppChild> children_;
};

// The top-level window with that title, waited for up to `timeoutMs`.
inline HWND WaitForWindow(const std::u16string& title, DWORD timeoutMs = 15000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  do {
    if (HWND window = FindWindowW(nullptr, WidePtr(title))) return window;
    Sleep(20);
  } while (GetTickCount64() < end);
  return nullptr;
}

// Quotes a path for a command line.
inline std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

}  // namespace tesselin::testing
