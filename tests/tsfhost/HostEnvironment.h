// State shared by all objects of one fake framework host.
#pragma once

#include <msctf.h>

#include <memory>

#include "tests/tsfhost/FaultInjector.h"

namespace tesselin::tsfhost {

struct HostEnvironment {
  FaultInjector faults;
  TfClientId clientId = 0x7E51;
};

using SharedEnvironment = std::shared_ptr<HostEnvironment>;

// Returns from a framework-facing host method with E_FAIL when the fault
// injector says so; nothing has been changed at that point.
#define TSFHOST_FAULT(env, name)                      \
  do {                                                \
    if ((env).faults.ShouldFail(name)) return E_FAIL; \
  } while (0)

}  // namespace tesselin::tsfhost
