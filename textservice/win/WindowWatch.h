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

}  // namespace tesselin
