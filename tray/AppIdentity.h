// How the tray program names applications: by the key of their executable
// and a display name, the same pair the excluded-apps list uses, so that
// open, excluded and stale applications all sort by one rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ExcludedNames.h"

namespace tesselin {

using AppIdentity = ExcludedApp;

// An application with one of its top-level windows' process.
struct OpenApp {
  AppIdentity identity;
  uint32_t processId = 0;
};

// The name shown when nothing better is known: the key without ".exe" when
// it is longer than that suffix.
std::u16string DisplayNameFromKey(std::u16string_view key);

// The first application of each key (keys compared exactly), sorted by
// display name as the excluded-apps list is.
std::vector<AppIdentity> DistinctAppsByDisplayName(const std::vector<OpenApp>& apps);

// "A", "A and B", "A, B and C", "A, B, C and D"; from five names on the
// first three and " and N more".
std::u16string JoinAppNames(const std::vector<AppIdentity>& apps);

}  // namespace tesselin
