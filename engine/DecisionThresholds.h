// Thresholds that the decision and the casing rules share.
#pragma once

#include <cstdint>

namespace tesselin {

// A main-list word at least this common is no misspelt name, and a near
// miss of it is a real correction.
inline constexpr uint32_t kCommonWordCount = 20000;

// The most distance, (1 - similarity) x length, at which a candidate is one
// neighbouring-key slip away (EditCosts::kNeighbourSubstitution, with a margin).
inline constexpr double kNeighbourSlipGap = 0.351;

}  // namespace tesselin
