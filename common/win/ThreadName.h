// Names the calling thread for debuggers and crash reports, where the
// platform can (SetThreadDescription, Windows 10 1607 and later, looked up
// at run time so that the program still starts on systems without it).
#pragma once

namespace tesselin {

// True when the name was set.
bool NameThisThread(const wchar_t* name);

}  // namespace tesselin
