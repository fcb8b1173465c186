/*
 * Turns the list of open applications into one entry per application key, asking the supplied
 * check what each remaining process holds, then narrows those entries to the sorted list of older
 * ones. Process access stays behind the callbacks.
 */
#include "tray/StaleApps.h"

#include <unordered_set>

namespace tesselin {

std::vector<StaleAppEntry> CollectAppsHoldingTip(const std::vector<OpenApp>& openApps, const ExclusionTest& isExcluded,
                                                 const ProcessCheck& check) {
  std::vector<StaleAppEntry> entries;
  std::unordered_set<uint32_t> handled;
  for (const OpenApp& app : openApps) {
    if (app.identity.key == u"explorer.exe") continue;
    if (isExcluded(app.identity.key)) continue;
    // Recorded after the filters, so an entry that was left out doesn't mark its process as
    // handled.
    if (!handled.insert(app.processId).second) continue;
    const TipHold hold = check(app.processId);
    if (hold == TipHold::None) continue;
    bool known = false;
    for (StaleAppEntry& entry : entries) {
      if (entry.identity.key != app.identity.key) continue;
      // Set but not cleared here: a later process with the current build can't hide an older one.
      if (hold == TipHold::Other) entry.older = true;
      known = true;
      break;
    }
    if (!known) entries.push_back({app.identity, hold == TipHold::Other});
  }
  return entries;
}

std::vector<AppIdentity> OlderApps(const std::vector<StaleAppEntry>& entries) {
  std::vector<AppIdentity> older;
  for (const StaleAppEntry& entry : entries) {
    if (entry.older) older.push_back(entry.identity);
  }
  SortByDisplayName(older);
  return older;
}

}  // namespace tesselin
