#include "tray/win/ScanWorker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "common/win/ThreadName.h"

namespace tesselin {

struct ScanWorker::Shared {
  HWND window = nullptr;
  UINT doneMessage = 0;
  StaleAppScanner scanner;  // used by the worker thread only

  std::mutex mutex;
  std::condition_variable wake;
  bool requested = false;
  bool running = false;
  bool stop = false;
  bool held = false;
  std::optional<ScanResult> result;

  void WaitWhileHeld() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!held) return;
    // Bounded: a hold that is never lifted slows the scan, it never stops it.
    wake.wait_for(lock, std::chrono::milliseconds(kMaxHoldMs), [this] { return !held || stop; });
  }

  void Run() {
    NameThisThread(L"Tesselin stale-app scan");
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return stop || requested; });
        if (stop) return;
        requested = false;
        running = true;
      }
      ScanResult fresh{scanner.Scan([this] { WaitWhileHeld(); }), CheckRegisteredDictionaries()};
      {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
        if (stop) return;
        result = std::move(fresh);
      }
      PostMessageW(window, doneMessage, 0, 0);
    }
  }
};

ScanWorker::~ScanWorker() {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
}

void ScanWorker::Start(HWND window, UINT doneMessage) {
  if (shared_) return;
  shared_ = std::make_shared<Shared>();
  shared_->window = window;
  shared_->doneMessage = doneMessage;
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

bool ScanWorker::Request() {
  if (!shared_) return false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->stop || shared_->requested || shared_->running) return false;
    shared_->requested = true;
  }
  shared_->wake.notify_one();
  return true;
}

std::optional<ScanResult> ScanWorker::TakeResult() {
  if (!shared_) return std::nullopt;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return std::exchange(shared_->result, std::nullopt);
}

void ScanWorker::Hold(bool held) {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->held = held;
  }
  shared_->wake.notify_all();
}

}  // namespace tesselin
