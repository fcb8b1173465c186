// Helpers of the tests that run the real TesselinTray.exe: starting and
// stopping it, waiting for what it publishes, and reading the shared blocks
// the way the text service does.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "common/tests/StoreTestSupport.h"
#include "common/win/SettingsReader.h"
#include "common/win/WinHandles.h"
#include "tray/TrayCommandIds.h"
#include "tray/win/TrayMessages.h"

namespace tesselin::testing {

// Runs the thread's messages (sent ones included) until `done` or the time
// is up; whether `done` came true.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Runs messages for a fixed time.
inline void PumpFor(DWORD milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

inline HWND FindTrayWindow() { return FindWindowW(kTrayWindowClass, nullptr); }

inline bool ReadState(LanguageState& state) { return ReadLanguageState(state) == BlockRead::Read; }

// A started tray program, asked to exit (ID_EXIT) when it goes.
class TrayProcess {
 public:
  TrayProcess() = default;
  explicit TrayProcess(const std::u16string& arguments) { Start(arguments); }
  ~TrayProcess() { Stop(); }
  TrayProcess(const TrayProcess&) = delete;
  TrayProcess& operator=(const TrayProcess&) = delete;

  bool Start(const std::u16string& arguments = u"") {
    process_ = StartProgram(arguments);
    return process_.Valid();
  }

  // Waits for the hidden window and the end of start-up (the learned-words
  // generation is bumped last before the icon).
  bool WaitUntilRunning(DWORD timeoutMs = 20000) {
    return PumpUntil(
        [] {
          LanguageState state;
          return FindTrayWindow() != nullptr && ReadState(state) && state.learnedGeneration >= 2;
        },
        timeoutMs);
  }

  // Asks the window to exit; the exit code, or -1 when it did not end.
  int Stop(DWORD timeoutMs = 10000) {
    if (!process_.Valid()) return -1;
    if (HWND window = FindTrayWindow()) PostMessageW(window, WM_COMMAND, ID_EXIT, 0);
    const int code = WaitForExit(timeoutMs);
    if (code == -1) TerminateProcess(process_.Get(), 99);
    process_.Reset();
    return code;
  }

  int WaitForExit(DWORD timeoutMs) {
    if (!process_.Valid()) return -1;
    bool ended = PumpUntil([&] { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }, timeoutMs);
    if (!ended) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return static_cast<int>(code);
  }

  HANDLE Handle() const { return process_.Get(); }
  bool Running() const { return process_.Valid(); }

  static UniqueHandle StartProgram(const std::u16string& arguments) {
    return StartProgramBeside(u"TesselinTray.exe", arguments);
  }

  // Runs a tray program that is expected to end by itself; its exit code.
  static int RunToEnd(const std::u16string& arguments, DWORD timeoutMs = 20000) {
    TrayProcess run;
    if (!run.Start(arguments)) return -1;
    const int code = run.WaitForExit(timeoutMs);
    if (code == -1) TerminateProcess(run.process_.Get(), 99);
    run.process_.Reset();
    return code;
  }

 private:
  UniqueHandle process_;
};

// Waits until the running tray's message loop takes posted messages, which
// it does only once start-up is through (its last steps register the hot
// keys): a posted toggle of Enabled shows in the block, and a second one
// puts it back. Probing a hot key before that could take it from the tray
// while it registers it.
inline bool WaitForMessageLoop(DWORD timeoutMs = 10000) {
  HWND window = FindTrayWindow();
  LanguageState state;
  if (window == nullptr || !ReadState(state)) return false;
  const uint32_t was = state.enabled;
  for (bool flipped : {true, false}) {
    PostMessageW(window, WM_COMMAND, ID_ENABLED, 0);
    const bool seen = PumpUntil(
        [&] {
          LanguageState now;
          return ReadState(now) && (now.enabled != was) == flipped;
        },
        timeoutMs);
    if (!seen) return false;
  }
  return true;
}

inline bool SetDword(const wchar_t* name, DWORD value) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", name, REG_DWORD, &value, sizeof value) ==
         ERROR_SUCCESS;
}

inline bool ReadDword(const wchar_t* name, DWORD& value) {
  DWORD size = sizeof value;
  return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
         ERROR_SUCCESS;
}

}  // namespace tesselin::testing
