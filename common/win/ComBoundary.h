// Where our code is called by the framework, the system or an application's
// window (COM methods, window and hook procedures, thread-pool callbacks), no
// exception may leave. CallAtBoundary runs the body and turns an exception
// into an HRESULT, the same way at every such place.
#pragma once

#include <windows.h>

#include <new>
#include <type_traits>
#include <utility>

namespace tesselin {

// The body's own HRESULT (S_OK for a body that returns nothing), or, when it
// throws, E_OUTOFMEMORY for an allocation failure and E_UNEXPECTED for
// anything else.
template <typename Body>
HRESULT CallAtBoundary(Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The same, and `recover` runs when the body threw (it must not throw
// itself): what the place does when its work was cut short.
template <typename Body, typename Recover>
HRESULT CallAtBoundary(Body&& body, Recover&& recover) noexcept {
  bool threw = true;
  const HRESULT hr = CallAtBoundary([&] {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      threw = false;
      return S_OK;
    } else {
      const HRESULT result = body();
      threw = false;
      return result;
    }
  });
  if (threw) recover();
  return hr;
}

}  // namespace tesselin
