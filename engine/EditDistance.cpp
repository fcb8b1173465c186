#include "engine/EditDistance.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "engine/CharCase.h"
#include "engine/EditCosts.h"

namespace tesselin {

namespace {

// The distance of a key outside the band or beyond the longest word.
constexpr float kOutside = 1000.0f;
constexpr int32_t kOutsideEdits = 99;

// One cell of the cost matrix: the cost's bits above the edit count. Costs
// are never negative, so comparing two cells as numbers compares their costs
// and, on equal costs, their edit counts: the cheapest move with the fewest
// edits is one minimum, without a branch.
using Cell = uint64_t;

Cell MakeCell(float cost, uint32_t edits) {
  return static_cast<Cell>(std::bit_cast<uint32_t>(cost)) << 32 | edits;
}
float CostOf(Cell cell) { return std::bit_cast<float>(static_cast<uint32_t>(cell >> 32)); }
uint32_t EditsOf(Cell cell) { return static_cast<uint32_t>(cell); }
// The cell reached from `from` by one more edit of cost `step`.
Cell Step(Cell from, float step) { return MakeCell(CostOf(from) + step, EditsOf(from) + 1); }

}  // namespace

EditDistance KeyboardEditDistance(const SearchTables& tables, std::u16string_view t, float cutoff) {
  const std::u16string_view s = tables.word;
  const size_t n = s.size();
  const size_t m = t.size();
  if (n > kMaxSearchLength || m > kMaxSearchLength) return {kOutside, kOutsideEdits};

  const long band = std::min(static_cast<long>(std::floor(cutoff / EditCosts::kCheapestIndel)), 31L);
  const long lengthGap = static_cast<long>(m) - static_cast<long>(n);
  if (std::labs(lengthGap) > band) return {kOutside, kOutsideEdits};

  constexpr size_t kSide = kMaxSearchLength + 1;
  const Cell outside = MakeCell(kOutside, kOutsideEdits);
  Cell d[kSide][kSide];
  d[0][0] = MakeCell(0.0f, 0);
  // The band reads the first column and row only up to one cell beyond its
  // width; the search's cutoffs keep the band narrow, so the rest is not filled.
  const size_t edge = static_cast<size_t>(band) + 1;
  for (size_t i = 1; i <= std::min(n, edge); ++i) {
    d[i][0] = MakeCell(EditCosts::kFirstDeletion + EditCosts::kDeletion * static_cast<float>(i - 1),
                       static_cast<uint32_t>(i));
  }
  for (size_t j = 1; j <= std::min(m, edge); ++j) {
    d[0][j] = MakeCell(EditCosts::kFirstInsertion + EditCosts::kInsertion * static_cast<float>(j - 1),
                       static_cast<uint32_t>(j));
  }

  // What depends on the key alone, once rather than once per cell: its
  // letter indexes and the cost of inserting each of its letters.
  uint8_t keyLetters[kMaxSearchLength];
  float insertion[kMaxSearchLength + 1];
  for (size_t j = 1; j <= m; ++j) {
    keyLetters[j - 1] = static_cast<uint8_t>(LetterIndex(t[j - 1]));
    insertion[j] = j == 1 ? EditCosts::kFirstInsertion
                           : (t[j - 1] == t[j - 2] ? EditCosts::kRepeatInsertion : EditCosts::kInsertion);
  }

  // A cell k columns off the diagonal leaves the path at least k insertions
  // or deletions to get there and |gap - k| more to reach the end, each at
  // least 0.75: a cell where those exceed the band's width is on no path
  // within the cutoff, so the band keeps only the offsets from `fromOffset`
  // to `toOffset`. Paths within the cutoff never leave it, and two rows
  // beyond the cutoff still rule out every path.
  const long spare = (band - std::labs(lengthGap)) / 2;
  const long fromOffset = std::min(0L, lengthGap) - spare;
  const long toOffset = std::max(0L, lengthGap) + spare;
  float previousRowMinimum = 0.0f;
  for (size_t i = 1; i <= n; ++i) {
    const size_t lo = static_cast<size_t>(std::max(1L, static_cast<long>(i) + fromOffset));
    const size_t hi = static_cast<size_t>(std::min(static_cast<long>(i) + toOffset, static_cast<long>(m)));
    Cell* const row = d[i];
    const Cell* const above = d[i - 1];
    const Cell* const twoAbove = i > 1 ? d[i - 2] : nullptr;
    // The cells just outside the band are read by the next cells and rows.
    if (lo > 1) row[lo - 1] = outside;
    if (hi < m) row[hi + 1] = outside;
    const char16_t a = s[i - 1];
    const char16_t previousTyped = i > 1 ? s[i - 2] : 0;
    const float* const substitution = tables.substitution[i - 1].data();
    const float deletion = i == 1 ? EditCosts::kFirstDeletion
                                   : (tables.cheapDeletion[i - 1] ? EditCosts::kCheapDeletion : EditCosts::kDeletion);
    Cell rowMinimum = outside;
    Cell left = row[lo - 1];
    for (size_t j = lo; j <= hi; ++j) {
      const char16_t b = t[j - 1];
      // Match or substitute.
      Cell best;
      if (a == b) {
        best = above[j - 1];
      } else {
        const float cost = (i == 1 && j == 1) ? tables.firstLetter[keyLetters[0]] : substitution[keyLetters[j - 1]];
        best = Step(above[j - 1], cost);
      }
      best = std::min(best, Step(above[j], deletion));  // delete a
      best = std::min(best, Step(left, insertion[j]));  // insert b
      // Swap of two neighbouring letters.
      if (j > 1 && a == t[j - 2] && b == previousTyped && i > 1) {
        best = std::min(best, Step(twoAbove[j - 2], (i == 2 && j == 2) ? EditCosts::kFirstSwap : EditCosts::kSwap));
      }
      row[j] = best;
      left = best;
      rowMinimum = std::min(rowMinimum, best);
    }
    const float rowMinimumCost = CostOf(rowMinimum);
    if (rowMinimumCost > cutoff && previousRowMinimum > cutoff) return {rowMinimumCost, kOutsideEdits};
    previousRowMinimum = rowMinimumCost;
  }
  return {CostOf(d[n][m]), static_cast<int32_t>(EditsOf(d[n][m]))};
}

}  // namespace tesselin
