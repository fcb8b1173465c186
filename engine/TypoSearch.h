// What the passes of the typo search, its pruning and its likely-word floor
// share: the costs and margins they agree on, the letter-mask arithmetic, and
// the state of one search.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/EditCosts.h"
#include "engine/EditDistance.h"
#include "engine/TypoModel.h"

namespace tesselin {

namespace typo_search {

inline constexpr int kLetterCount = 30;
inline constexpr char16_t kApostrophe = u'\'';
// The most keys the likely-word floor reads through for a missed letter.
inline constexpr uint32_t kMissedLetterRun = 160;

// The most distance each pass takes: any, or for the passes that change the
// first letter, a neighbouring key there or the first two letters swapped.
inline constexpr float kNoCap = 1000.0f;
inline constexpr float kNeighbourFirstLetterCap = 1.25f;
inline constexpr float kSwappedFirstLettersCap = 1.1f;

// Margins that keep rounding from ever passing over a winner: on the
// distance limits, on the cutoff worked out from the score to beat, on the
// score a candidate could reach, and on a bound that stands for a whole list.
inline constexpr float kLimitMargin = 0.01f;
inline constexpr float kCutoffMargin = 0.001f;
inline constexpr double kScoreMargin = 1e-4;
inline constexpr float kBoundMargin = 1e-4f;

// The most a candidate of mask bound `bound` (a lower bound of its
// distance) can score, with `frequency` or a ceiling of it.
inline double BestPossibleScore(double frequency, double bound, double maxLength) {
  return frequency + 1.0 - bound / maxLength + kScoreMargin;
}

// A distance cutoff that lets a key one letter longer in at kMissingLetter
// must let its raw distance, one kInsertion, in too.
inline float WithMissingLetter(float cutoff) {
  return cutoff >= EditCosts::kMissingLetter - kLimitMargin ? std::max(cutoff, EditCosts::kInsertion + kCutoffMargin)
                                                            : cutoff;
}

// Bits set in a letter mask; written out because the portable target has no
// population-count instruction and the library call costs more than this.
inline int CountLetters(uint32_t mask) {
  mask = mask - ((mask >> 1) & 0x55555555u);
  mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
  return static_cast<int>((((mask + (mask >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Four letter masks at once, in the lanes of one vector register (the
// portable target has 128-bit vectors): the bound's arithmetic costs a
// quarter per entry.
using Lanes = uint32_t __attribute__((vector_size(16)));
using SignedLanes = int32_t __attribute__((vector_size(16)));

inline SignedLanes CountLetters(Lanes masks) {
  masks = masks - ((masks >> 1) & 0x55555555u);
  masks = (masks & 0x33333333u) + ((masks >> 2) & 0x33333333u);
  masks = (masks + (masks >> 4)) & 0x0F0F0F0Fu;
  masks = masks + (masks >> 8);
  masks = masks + (masks >> 16);
  return reinterpret_cast<SignedLanes>(masks & 0x3Fu);
}

inline SignedLanes Min(SignedLanes a, SignedLanes b) { return a < b ? a : b; }
inline SignedLanes Max(SignedLanes a, SignedLanes b) { return a > b ? a : b; }

// The character of a letter index below 30.
inline char16_t LetterOf(int index) {
  static constexpr char16_t kExtra[] = {u'\u00E4', u'\u00F6', u'\u00FC', u'\u00DF'};
  return index < 26 ? static_cast<char16_t>(u'a' + index) : kExtra[index - 26];
}


}  // namespace typo_search

// The best entry so far; the key is copied so that keys built during the
// search (not only lexicon keys) can win.
struct TypoModel::Best {
  bool present = false;
  double score = 0.0;
  float similarity = 0.0f;
  int32_t edits = 0;
  char16_t key[kMaxSearchLength + 2] = {};
  size_t keyLength = 0;
};

// One search: its tables, the typed word's letters, and the best so far.
struct TypoModel::Search {
  explicit Search(const SearchTables& searchTables) : tables(searchTables) {}

  const SearchTables& tables;
  uint32_t typedMask = 0;
  // The letters the typed word holds twice or more, and three times or more.
  uint32_t typedTwice = 0;
  uint32_t typedThrice = 0;
  // How often each letter index occurs in the typed word; for each, the
  // letters a substitution from it reaches at neighbour cost; and all letters
  // some typed letter reaches so.
  std::array<uint8_t, 32> typedCounts{};
  std::array<uint32_t, 32> cheapFrom{};
  uint32_t cheapTargets = 0;
  // For each distinct typed letter, its own bit and those of cheapFrom, in
  // every lane: a key that meets none of them lacks the letter and has no
  // neighbour of it.
  std::array<typo_search::Lanes, 32> letterOrNeighbours{};
  size_t typedLetterCount = 0;
  bool hasApostrophe = false;
  // The counts of the typed word without its first letter, and of the typed
  // word after each key (in keyboard order) that makes a listed word.
  std::optional<uint32_t> withoutFirstCount;
  std::array<std::pair<char16_t, uint32_t>, 64> missedFirst{};
  size_t missedFirstCount = 0;
  // The likely-word floor looked these counts up.
  bool firstLetterCountsKnown = false;
  Best best;
  // A score that some candidate of the same-first-letter pass reaches: the
  // search result scores at least this much (prunes before the first find).
  std::optional<double> floor;
  // Candidates of lower similarity are not kept.
  float minimumSimilarity = 0.0f;

  // The score a candidate must beat to be kept, once there is one: the best
  // so far or the floor, whichever is higher.
  std::optional<double> ScoreToBeat() const {
    if (!best.present) return floor;
    return floor ? std::max(best.score, *floor) : best.score;
  }
};

}  // namespace tesselin
