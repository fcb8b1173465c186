// The costs of the typo search's keyboard-aware edit distance and the score
// that ranks its candidates. The distance, its cost tables, the letter bounds
// and the passes' limits all read them here: a cost changes in one place.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesselin {

struct EditCosts {
  // Replacing a typed letter by a letter on a neighbouring key, or by any
  // other letter; on the first letter a neighbour costs more.
  static constexpr float kNeighbourSubstitution = 0.35f;
  static constexpr float kSubstitution = 1.0f;
  static constexpr float kFirstNeighbourSubstitution = 0.5f;
  // A letter the typed word lacks: before its first letter, as a repeat of
  // the letter before it, or anywhere else.
  static constexpr float kFirstInsertion = 1.25f;
  static constexpr float kRepeatInsertion = 0.75f;
  static constexpr float kInsertion = 1.0f;
  // A typed letter too many: the first, a doubled letter or an "e" after an
  // "i", or any other.
  static constexpr float kFirstDeletion = 1.75f;
  static constexpr float kCheapDeletion = 0.75f;
  static constexpr float kDeletion = 1.5f;
  // Two neighbouring letters typed the wrong way round; the first two cost more.
  static constexpr float kSwap = 0.2f;
  static constexpr float kFirstSwap = 0.35f;

  // The least any insertion or deletion costs: each letter of a length
  // difference costs at least this much.
  static constexpr float kCheapestIndel = 0.75f;
  // The least any edit costs (a swap).
  static constexpr float kCheapestEdit = kSwap;
  // One missing letter alone (a raw kInsertion) counts as this distance.
  static constexpr float kMissingLetter = 0.8f;

  // The letter bounds count in twentieths of a cost, so that four keys are
  // bounded at once in integer lanes. A letter one word lacks costs at least
  // kCheapestIndel on its own; paired with a letter of the other word into a
  // substitution, a pair of neighbours costs kNeighbourSubstitution and any
  // other pair kSubstitution, which saves the difference to two such letters.
  static constexpr int kUnitsPerCost = 20;
  static constexpr int kUnpairedUnits = 15;       // kCheapestIndel
  static constexpr int kNearPairSavingUnits = 23;  // 2 x 0.75 - 0.35
  static constexpr int kFarPairSavingUnits = 10;   // 2 x 0.75 - 1.0
  static constexpr float kUnit = 0.05f;           // one twentieth
  // The same savings as costs, for the bound that counts repeated letters.
  static constexpr float kNearPairSaving = 1.15f;
  static constexpr float kFarPairSaving = 0.5f;

  // The least distance of a key one letter longer than the typed word whose
  // first letter is neither of the typed word's first two: a substitution
  // of the first letter (kFirstNeighbourSubstitution) and an insertion, or
  // kFirstInsertion. With the typed second letter first: the first swap and
  // an insertion.
  static constexpr float kLeastOtherFirstLetter = 1.25f;
  static constexpr float kLeastSwappedFirstLetter = 1.1f;
};

// The most distance a candidate may have, in any case, and per letter of the
// longer word; below kLeastSimilarity a candidate is never kept.
inline constexpr float kMostDistance = 2.0f;
inline constexpr float kMostDistancePerLetter = 0.4f;
inline constexpr float kLeastSimilarity = 0.6f;

// A candidate's score: its similarity, plus kFrequencyWeight for each power
// of ten of its count, less kEditPenalty for each edit after the first.
inline constexpr double kFrequencyWeight = 0.03;
inline constexpr double kEditPenalty = 0.1;

inline double FrequencyScore(uint32_t count) {
  return kFrequencyWeight * std::log10(std::max<double>(count, 1.0));
}

// log10(count) < bit width x log10(2): a ceiling of FrequencyScore that needs
// no logarithm, from the count's bit width alone.
inline constexpr double kFrequencyCeilingPerBit = kFrequencyWeight * 0.30103;

inline constexpr double FrequencyCeiling(double bitWidth) { return kFrequencyCeilingPerBit * bitWidth; }

}  // namespace tesselin
