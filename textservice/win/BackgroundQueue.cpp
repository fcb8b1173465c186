#include "textservice/win/BackgroundQueue.h"

#include <windows.h>

#include <deque>

#include "common/win/ComBoundary.h"

namespace tesselin {
namespace {

struct Queue {
  SRWLOCK lock = SRWLOCK_INIT;
  std::deque<std::function<void()>> tasks;
  bool workerRunning = false;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Runs tasks until the queue is empty; clears the running flag under the lock.
void Drain() {
  Queue& queue = TheQueue();
  for (;;) {
    AcquireSRWLockExclusive(&queue.lock);
    if (queue.tasks.empty()) {
      queue.workerRunning = false;
      ReleaseSRWLockExclusive(&queue.lock);
      return;
    }
    std::function<void()> task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    ReleaseSRWLockExclusive(&queue.lock);
    // A failed append changes nothing else.
    CallAtBoundary(task);
  }
}

void CALLBACK Worker(PTP_CALLBACK_INSTANCE instance, void* context) {
  // Keeps this module loaded until the callback has returned.
  if (context) FreeLibraryWhenCallbackReturns(instance, static_cast<HMODULE>(context));
  Drain();
}

// A reference to the module that holds this code, none when it is the main module.
HMODULE ReferenceOwnModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&Worker), &module)) {
    return nullptr;
  }
  if (module == GetModuleHandleW(nullptr)) {
    FreeLibrary(module);
    return nullptr;
  }
  return module;
}

}  // namespace

void RunInBackground(std::function<void()> task) {
  Queue& queue = TheQueue();
  AcquireSRWLockExclusive(&queue.lock);
  queue.tasks.push_back(std::move(task));
  const bool startWorker = !queue.workerRunning;
  if (startWorker) queue.workerRunning = true;
  ReleaseSRWLockExclusive(&queue.lock);
  if (!startWorker) return;

  HMODULE module = ReferenceOwnModule();
  if (!TrySubmitThreadpoolCallback(&Worker, module, nullptr)) {
    if (module) FreeLibrary(module);
    Drain();
  }
}

bool WaitForBackgroundWork(unsigned timeoutMs) {
  Queue& queue = TheQueue();
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    AcquireSRWLockShared(&queue.lock);
    const bool idle = queue.tasks.empty() && !queue.workerRunning;
    ReleaseSRWLockShared(&queue.lock);
    if (idle) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(1);
  }
}

}  // namespace tesselin
