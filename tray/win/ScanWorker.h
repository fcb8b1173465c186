// The thread that runs the stale-application scan and the dictionaries
// check away from the UI thread. The UI thread asks for a scan; the worker
// keeps its own cache, stores the result and posts a message to the main
// window, which takes the result. A request while a scan runs starts no
// second one: the running scan's result answers it.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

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
  // Tells the thread to end and lets it go: a scan can hang in a read of
  // the registered file (a network share), and that must not keep the
  // program from exiting. The thread owns what it uses.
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

  // While held, a running scan waits before its next process or module (at
  // most kMaxHoldMs each time), so that the UI thread has the system to
  // itself while it builds and shows a menu.
  void Hold(bool held);
  static constexpr int kMaxHoldMs = 250;

  // The state shared with the thread.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace tesselin
