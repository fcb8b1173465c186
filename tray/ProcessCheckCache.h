// What the stale-application scan remembers about each process it examined,
// so that the menu does not read every process's modules each time it opens.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "tray/ModuleStamp.h"

namespace tesselin {

// What a process holds, compared with the registered DLL.
enum class TipHold : int {
  None = 0,     // no copy of the DLL, or it could not be told
  Current = 1,  // the registered build
  Other = 2,    // another build
};

class ProcessCheckCache {
 public:
  // A process found without the DLL is examined again after this long.
  static constexpr uint64_t kRecheckAfterMs = 30000;

  // The remembered answer for this process (same creation time, checked
  // against the same registered stamp), unless it was None and is 30 s old.
  std::optional<TipHold> Lookup(uint32_t processId, uint64_t creationTime, const ModuleStamp& registered,
                                uint64_t nowMs) const;
  // Adds or overwrites the entry of the process; entries are never removed.
  void Store(uint32_t processId, uint64_t creationTime, const ModuleStamp& registered, TipHold result,
             uint64_t nowMs);

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t creationTime = 0;
    ModuleStamp registered;
    TipHold result = TipHold::None;
    uint64_t checkedAtMs = 0;
  };
  std::unordered_map<uint32_t, Entry> entries_;
};

}  // namespace tesselin
