// Objects and locks alive in the stand-in server, for DllCanUnloadNow.
#pragma once

#include <windows.h>

namespace tesselin::standin {

LONG& ServerLocks();

// Counts one live object for its lifetime.
class ServerObject {
 public:
  ServerObject() { InterlockedIncrement(&ServerLocks()); }
  ~ServerObject() { InterlockedDecrement(&ServerLocks()); }
  ServerObject(const ServerObject&) = delete;
  ServerObject& operator=(const ServerObject&) = delete;
};

}  // namespace tesselin::standin
