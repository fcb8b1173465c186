// The installer's Authenticode signature, checked through the handle that
// holds the checked file, so that the file checked is the file started.
#pragma once

#include <windows.h>

#include <string>

namespace tesselin {

// True when WinVerifyTrust accepts the Authenticode signature of the file
// open as file (at path), revocation of the whole chain checked, and the
// signer certificate's simple display name is exactly publisher.
bool IsSignedByPublisher(HANDLE file, const std::wstring& path, const std::wstring& publisher);

}  // namespace tesselin
