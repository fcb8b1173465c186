/*
 * Keeps one answer per process id; when Lookup returns nothing, the caller has to examine the
 * process and Store the result.
 */
#include "tray/ProcessCheckCache.h"

namespace tesselin {

std::optional<TipHold> ProcessCheckCache::Lookup(uint32_t processId, uint64_t creationTime,
                                                 const ModuleStamp& registered, uint64_t nowMs) const {
  const auto found = entries_.find(processId);
  if (found == entries_.end()) return std::nullopt;
  const Entry& entry = found->second;
  // Another creation time is a new process under a reused id.
  if (entry.creationTime != creationTime || !(entry.registered == registered)) return std::nullopt;
  // Current and Other don't age. None stored at 1000 is returned at 30999 but not at 31000, so a
  // DLL loaded later gets noticed.
  if (entry.result != TipHold::None || nowMs - entry.checkedAtMs < kRecheckAfterMs) return entry.result;
  return std::nullopt;
}

void ProcessCheckCache::Store(uint32_t processId, uint64_t creationTime, const ModuleStamp& registered,
                              TipHold result, uint64_t nowMs) {
  entries_[processId] = Entry{creationTime, registered, result, nowMs};
}

}  // namespace tesselin
