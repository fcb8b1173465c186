// The thread that runs the stale-application scan and the dictionaries
// check away from the UI thread. The UI thread asks for a scan; the worker
// keeps its own cache, stores the result and posts a message to the main
// window, which takes the result. A request while a scan runs starts no
// second one: the running scan's result answers it.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "tray/win/DictionaryCheck.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {

struct ScanResult {
  StaleScan stale;
  DictionaryState dictionaries = DictionaryState::NoRegisteredDll;
};

class ScanWorker {
 public:
  ScanWorker() = default;
  // Waits for a running scan and ends the thread.
  ~ScanWorker();
  ScanWorker(const ScanWorker&) = delete;
  ScanWorker& operator=(const ScanWorker&) = delete;

  // Starts the thread; each result is announced with `doneMessage`.
  void Start(HWND window, UINT doneMessage);

  // Asks for a scan. False when one is already asked for or running (its
  // result will answer) or the thread is not running.
  bool Request();

  // The newest result not taken yet.
  std::optional<ScanResult> TakeResult();

  // While held, a running scan waits before its next process (at most
  // kMaxHoldMs each time), so that the UI thread has the system to itself
  // while it builds and shows a menu.
  void Hold(bool held);
  static constexpr int kMaxHoldMs = 250;

 private:
  void Run();
  void WaitWhileHeld();

  HWND window_ = nullptr;
  UINT doneMessage_ = 0;
  StaleAppScanner scanner_;  // used by the worker thread only

  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool running_ = false;
  bool stop_ = false;
  bool held_ = false;
  std::optional<ScanResult> result_;
  std::thread thread_;
};

}  // namespace tesselin
