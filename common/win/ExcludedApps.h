// The excluded applications in the registry (HKEY_CURRENT_USER
// "Software\Tesselin\ExcludedApps"): one value per application, named by its
// key, with the display name as REG_SZ data. Other programs may edit it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/ExcludedNames.h"

namespace tesselin {

inline constexpr wchar_t kExcludedAppsKeyPath[] = L"Software\\Tesselin\\ExcludedApps";

// Writes the known applications only when the subkey is created here; an
// existing subkey, even an empty one, stays as the user left it.
void WriteDefaultExclusions();

// Every value, keys lowered and display names filled in (the key when the
// data is no text or empty), sorted by display name; a value whose name is
// empty or holds a NUL is left out. Empty when unreadable.
std::vector<ExcludedApp> ListExcludedApps();

// A value of that name exists, whatever its type; names compare as the
// registry compares them, ignoring case.
bool IsExcluded(std::u16string_view key);

}  // namespace tesselin
