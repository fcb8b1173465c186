#include "tray/win/ScanWorker.h"

#include <chrono>
#include <utility>

#include "tray/win/ThreadName.h"

namespace tesselin {

ScanWorker::~ScanWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ScanWorker::Start(HWND window, UINT doneMessage) {
  if (thread_.joinable()) return;
  window_ = window;
  doneMessage_ = doneMessage;
  thread_ = std::thread([this] { Run(); });
}

bool ScanWorker::Request() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable() || stop_ || requested_ || running_) return false;
    requested_ = true;
  }
  wake_.notify_one();
  return true;
}

std::optional<ScanResult> ScanWorker::TakeResult() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(result_, std::nullopt);
}

void ScanWorker::Hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  if (!held) wake_.notify_all();
}

void ScanWorker::WaitWhileHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!held_) return;
  // Bounded: a hold that is never lifted slows the scan, it never stops it.
  wake_.wait_for(lock, std::chrono::milliseconds(kMaxHoldMs), [this] { return !held_ || stop_; });
}

void ScanWorker::Run() {
  NameThisThread(L"Tesselin stale-app scan");
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || requested_; });
      if (stop_) return;
      requested_ = false;
      running_ = true;
    }
    ScanResult result{scanner_.Scan([this] { WaitWhileHeld(); }), CheckRegisteredDictionaries()};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = false;
      result_ = std::move(result);
    }
    PostMessageW(window_, doneMessage_, 0, 0);
  }
}

}  // namespace tesselin
