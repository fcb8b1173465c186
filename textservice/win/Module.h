// Process-wide state of the in-process server: its module handle and the
// count of live objects and server locks.
#pragma once

#include <windows.h>

#include <string>

namespace tesselin {

HMODULE ServerModule();
void SetServerModule(HMODULE module);

void ServerLock();
void ServerUnlock();
long ServerLocks();

// The folder of the server's DLL with a trailing separator.
std::u16string ServerFolder();

}  // namespace tesselin
