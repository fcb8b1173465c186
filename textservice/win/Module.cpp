/*
 * Keeps the handle DllMain stores, from which ServerFolder derives its path, and the atomic count
 * that must be zero before DllCanUnloadNow agrees to unloading.
 */
#include "textservice/win/Module.h"

#include <atomic>

namespace tesselin {
namespace {

HMODULE serverModule = nullptr;
std::atomic<long> serverLocks{0};

}  // namespace

HMODULE ServerModule() { return serverModule; }
void SetServerModule(HMODULE module) { serverModule = module; }

void ServerLock() { serverLocks.fetch_add(1); }
void ServerUnlock() { serverLocks.fetch_sub(1); }
long ServerLocks() { return serverLocks.load(); }

std::u16string ServerFolder() {
  wchar_t path[260] = {};
  const DWORD length = GetModuleFileNameW(serverModule, path, 260);
  std::u16string folder(reinterpret_cast<const char16_t*>(path), length < 260 ? length : 260);
  const size_t slash = folder.find_last_of(u"\\/");
  folder.resize(slash == std::u16string::npos ? 0 : slash + 1);
  return folder;
}

}  // namespace tesselin
