// The bounds that let the typo search pass over whole index lists and most
// of their entries without reading them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "engine/EditCosts.h"
#include "engine/EditDistance.h"
#include "engine/Lexicon.h"
#include "engine/TypoModel.h"
#include "engine/TypoSearch.h"

namespace tesselin {

namespace typo_search {

// The least distance of any key of a list, from the lengths and the least
// move that leaves the first cell.
inline double LeastListDistance(size_t typedLength, size_t keyLength, float firstMove) {
  const double gap = static_cast<double>(typedLength > keyLength ? typedLength - keyLength : keyLength - typedLength);
  // Each letter of the length difference costs at least kCheapestIndel, as
  // the letter bound of every entry says; a key of another first letter
  // leaves the first cell by a move of at least `firstMove`, and when that
  // is no insertion or deletion the length difference comes on top of it.
  // An insertion or deletion there costs at least kFirstInsertion, more
  // than the kCheapestIndel of the length difference it may stand for.
  const double indel = EditCosts::kCheapestIndel;
  const double firstIndelExtra = EditCosts::kFirstInsertion - EditCosts::kCheapestIndel;
  const double firstCellMove =
      gap == 0 ? static_cast<double>(firstMove) : std::min<double>(firstMove, firstIndelExtra) + indel * gap;
  return std::max({indel * gap, static_cast<double>(EditCosts::kCheapestEdit), firstCellMove});
}

// The first entry from `i` on of a run of sixteen not all too narrow (or
// where fewer than sixteen are left).
inline size_t SkipNarrowEntries(const Lexicon::IndexList& list, size_t i, int minWidth) {
  // Sixteen entries whose counts are all too narrow at once: a byte's top
  // bit, set beforehand, survives the subtraction of the least width exactly
  // when the byte is at least that width (widths are below 64).
  constexpr uint64_t kTopBits = 0x8080808080808080ull;
  const uint64_t least = 0x0101010101010101ull * static_cast<uint64_t>(minWidth);
  const size_t size = list.entries.size();
  while (i + 16 <= size) {
    uint64_t two[2];
    std::memcpy(two, list.countWidths + i, sizeof two);
    if ((((two[0] | kTopBits) - least) | ((two[1] | kTopBits) - least)) & kTopBits) break;
    i += 16;
  }
  return i;
}

}  // namespace typo_search

// What decides, for one index list, which of its entries are worth reading:
// what holds for the whole list (its limit, the least distance any of its
// keys has) and the score to beat, which rises while the list is scored.
class TypoModel::ListPruning {
 public:
  ListPruning(float limit, double leastDistance, double maxLength)
      : leastDistance_(leastDistance),
        maxLength_(maxLength),
        byLimit_(std::floor(static_cast<double>(limit) * EditCosts::kUnitsPerCost) + 1.0) {}

  // Takes up the score to beat; nothing changes while it stays the same.
  void Update(std::optional<double> toBeat) {
    if (!toBeat) return;
    if (pruning_ && *toBeat == target_) return;
    pruning_ = true;
    target_ = *toBeat;
    if (++generation_ == 0) {
      std::fill(std::begin(mostUnitsKnown_), std::end(mostUnitsKnown_), uint8_t{0});
      generation_ = 1;
    }
    // Started a little below the width the test gives, so that the test
    // alone decides it.
    const double estimate =
        std::floor((target_ - 1.0 + leastDistance_ / maxLength_) / kFrequencyCeilingPerBit) - 2.0;
    if (estimate > minWidth_) minWidth_ = static_cast<int>(std::min(estimate, 33.0));
    while (minWidth_ <= 32 && typo_search::BestPossibleScore(FrequencyCeiling(minWidth_), leastDistance_, maxLength_) <= target_) {
      ++minWidth_;
    }
  }

  // A rare word whose length alone keeps it from winning is passed over
  // before its letters are looked at: its count needs at least this many bits.
  int MinWidth() const { return minWidth_; }

  // The most twentieths an entry's mask bound may have for the entry to be
  // scored, by its count width: above it the bound exceeds the limit, or the
  // entry cannot beat the score to beat, or its count is too narrow. One
  // more than the tests would allow, so that rounding never passes over an
  // entry they keep. Worked out for a width when first needed, and again
  // once the score to beat has risen (a new generation).
  int32_t MostUnits(uint8_t width) {
    if (mostUnitsKnown_[width] != generation_) {
      mostUnitsKnown_[width] = generation_;
      double most = byLimit_;
      if (pruning_) {
        most = std::min(most, std::floor((FrequencyCeiling(width) + 1.0 + typo_search::kScoreMargin - target_) * maxLength_ *
                                         EditCosts::kUnitsPerCost) +
                                  1.0);
      }
      mostUnits_[width] = width < minWidth_ ? -1 : static_cast<int32_t>(std::max(most, -1.0));
    }
    return mostUnits_[width];
  }

  // Consider's first test, before the entry and its key are fetched.
  bool CannotWin(uint8_t width, float bound) const {
    return pruning_ && typo_search::BestPossibleScore(FrequencyCeiling(width), bound, maxLength_) <= target_;
  }

 private:
  const double leastDistance_;
  const double maxLength_;
  const double byLimit_;
  int minWidth_ = 0;
  bool pruning_ = false;
  double target_ = 0.0;
  // By count width, which a lexicon keeps to at most kMaxCountWidth.
  int32_t mostUnits_[Lexicon::kMaxCountWidth + 1];
  uint8_t mostUnitsKnown_[Lexicon::kMaxCountWidth + 1] = {};
  uint8_t generation_ = 1;
};

}  // namespace tesselin
