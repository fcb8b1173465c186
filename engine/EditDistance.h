// The typo search's keyboard-aware weighted edit distance of the typed word
// to one candidate key, and the per-search cost tables it reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tesselin {

// Longest word the search compares; longer words find nothing.
inline constexpr size_t kMaxSearchLength = 31;

// Cost tables of one search, built from the lower-cased typed word.
struct SearchTables {
  std::u16string_view word;  // lower-cased typed word, at most kMaxSearchLength long
  // The cost of replacing word[i] by letter x: EditCosts::kNeighbourSubstitution
  // for neighbouring keys, else EditCosts::kSubstitution.
  std::array<std::array<float, 32>, kMaxSearchLength> substitution{};
  // The same for word[0], whose neighbours cost EditCosts::kFirstNeighbourSubstitution.
  std::array<float, 32> firstLetter{};
  // Deleting word[i] is cheap: a doubled letter, or "e" after "i".
  std::array<bool, kMaxSearchLength> cheapDeletion{};
};

struct EditDistance {
  float distance = 0.0f;
  int32_t edits = 0;
};

// Weighted edit distance of the typed word (in the tables) to a candidate key,
// banded by the cutoff and stopped early once two rows exceed it. Works on
// fixed-size storage: no allocation.
EditDistance KeyboardEditDistance(const SearchTables& tables, std::u16string_view key,
                                  float cutoff);

}  // namespace tesselin
