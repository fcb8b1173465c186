// The process-wide maps through which hook procedures, which may run on
// another thread of the process, find the text service that installed them.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>

namespace tesselin {

class TextService;

enum class HookKind { Mouse, WindowProcedure };

class HookMaps {
 public:
  // The one instance of the process.
  static HookMaps& Instance();

  std::mutex& Mutex() { return mutex_; }
  // These expect Mutex() to be held by the caller.
  void Set(HookKind kind, DWORD thread, TextService* service) { MapOf(kind)[thread] = service; }
  // Removes the entry only while it still names `service`.
  void Erase(HookKind kind, DWORD thread, const TextService* service);
  TextService* Find(HookKind kind, DWORD thread) const;

 private:
  std::map<DWORD, TextService*>& MapOf(HookKind kind) {
    return kind == HookKind::Mouse ? mouse_ : windowProcedure_;
  }
  const std::map<DWORD, TextService*>& MapOf(HookKind kind) const {
    return kind == HookKind::Mouse ? mouse_ : windowProcedure_;
  }

  std::mutex mutex_;
  std::map<DWORD, TextService*> mouse_;
  std::map<DWORD, TextService*> windowProcedure_;
};

// A hook handle that unhooks when it goes.
class UniqueHook {
 public:
  UniqueHook() = default;
  explicit UniqueHook(HHOOK hook) : hook_(hook) {}
  ~UniqueHook() { Reset(); }
  UniqueHook(UniqueHook&& other) noexcept : hook_(other.Release()) {}
  UniqueHook& operator=(UniqueHook&& other) noexcept {
    if (this != &other) {
      Reset();
      hook_ = other.Release();
    }
    return *this;
  }
  UniqueHook(const UniqueHook&) = delete;
  UniqueHook& operator=(const UniqueHook&) = delete;

  explicit operator bool() const { return hook_ != nullptr; }
  void Reset() {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  HHOOK Release() {
    HHOOK hook = hook_;
    hook_ = nullptr;
    return hook;
  }

 private:
  HHOOK hook_ = nullptr;
};

}  // namespace tesselin
