// Names the calling thread for debuggers and crash dumps, where the system
// has SetThreadDescription (Windows 10 1607 on; looked up at run time so
// that the program still starts where it is missing).
#pragma once

namespace tesselin {

// True when the name was set.
bool NameThisThread(const wchar_t* name);

}  // namespace tesselin
