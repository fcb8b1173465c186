/*
 * Resolves the system's naming function on the first call, shares the result, even null, between
 * threads, and returns false when naming fails.
 */
#include "common/win/ThreadName.h"

#include <windows.h>

#include <initializer_list>

namespace tesselin {

bool NameThisThread(const wchar_t* name) {
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const SetThreadDescriptionFn setDescription = [] {
    for (const wchar_t* module : {L"kernel32.dll", L"kernelbase.dll"}) {
      // Takes no reference on the module, so nothing needs freeing.
      if (HMODULE loaded = GetModuleHandleW(module)) {
        if (FARPROC found = GetProcAddress(loaded, "SetThreadDescription")) {
          // Casting through void (*)() avoids GCC's -Wcast-function-type warning.
          return reinterpret_cast<SetThreadDescriptionFn>(reinterpret_cast<void (*)()>(found));
        }
      }
    }
    return SetThreadDescriptionFn{nullptr};
  }();
  return setDescription != nullptr && SUCCEEDED(setDescription(GetCurrentThread(), name));
}

}  // namespace tesselin
