// The per-user folder of the system: local application data + "\Tesselin".
#pragma once

#include <string>

namespace tesselin {

// Empty when the known folder cannot be found.
std::u16string PerUserFolder();

// Creates the folder when missing; true when it exists afterwards.
bool CreatePerUserFolder(const std::u16string& folder);

}  // namespace tesselin
