// A function exported by a loaded module, typed as the caller declares it.
#pragma once

#include <windows.h>

namespace tesselin {

// Null when the module lacks the export. GetProcAddress gives every export
// one generic type; the step through void (*)() says that the caller, not
// the compiler, vouches for the real signature.
template <typename Function>
Function ModuleExport(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace tesselin
