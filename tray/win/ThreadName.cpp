/*
 * Looks up SetThreadDescription in kernel32 at run time and applies it to the calling thread,
 * returning false when the lookup or the call fails.
 */
#include "tray/win/ThreadName.h"

#include <windows.h>

namespace tesselin {

bool NameThisThread(const wchar_t* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  const auto set =
      reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  return set != nullptr && SUCCEEDED(set(GetCurrentThread(), name));
}

}  // namespace tesselin
