// The applications that still hold a text service DLL: gathering them from
// the open applications, the ones with an older build, and the report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tray/AppIdentity.h"
#include "tray/ProcessCheckCache.h"

namespace tesselin {

struct StaleAppEntry {
  AppIdentity identity;
  bool older = false;  // at least one of its processes holds another build
};

using ExclusionTest = std::function<bool(std::u16string_view key)>;
using ProcessCheck = std::function<TipHold(uint32_t processId)>;

// Walks the open applications in order: explorer.exe and excluded
// applications are left out, each process is checked once, and processes
// holding the DLL add to their application's entry (first-seen order).
std::vector<StaleAppEntry> CollectAppsHoldingTip(const std::vector<OpenApp>& openApps, const ExclusionTest& isExcluded,
                                                 const ProcessCheck& check);

// The applications with an older build, sorted by display name.
std::vector<AppIdentity> OlderApps(const std::vector<StaleAppEntry>& entries);

}  // namespace tesselin
