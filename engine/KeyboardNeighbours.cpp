/*
 * Turns three rows of keys into a neighbour lookup held in two forms: a map from a character to
 * its neighbours, and bit masks for characters whose LetterIndex is below kLetterCount. The
 * constructor fills the map first and derives the masks from it. AreNeighbours reads the masks
 * when both characters have such an index, and the map otherwise.
 */
#include "engine/KeyboardNeighbours.h"

#include "engine/CharCase.h"

namespace tesselin {

namespace {

// Must not exceed 32, since an index picks both an entry of adjacencyMasks_ and a bit within a
// 32-bit mask.
constexpr int kLetterCount = 30;

// The character at a row position, or a space when there is none.
char16_t At(const std::u16string& row, long position) {
  if (position < 0 || position >= static_cast<long>(row.size())) return u' ';
  return row[static_cast<size_t>(position)];
}

}  // namespace

KeyboardNeighbours::KeyboardNeighbours() : KeyboardNeighbours(u"qwertyuiop", u"asdfghjkl", u"zxcvbnm") {}

KeyboardNeighbours::KeyboardNeighbours(std::u16string_view top, std::u16string_view middle,
                                       std::u16string_view bottom)
    : rows_{ToLower(top), ToLower(middle), ToLower(bottom)} {
  for (long r = 0; r < 3; ++r) {
    const std::u16string& row = rows_[static_cast<size_t>(r)];
    for (long j = 0; j < static_cast<long>(row.size()); ++j) {
      const char16_t c = row[static_cast<size_t>(j)];
      // The space gets no entry but still takes up a position, so the keys after it stay aligned
      // with the other rows.
      if (c == u' ') continue;
      std::u16string& neighbours = neighbourMap_[c];
      auto add = [&](long rowIndex, long position) {
        if (rowIndex < 0 || rowIndex > 2) return;
        const char16_t n = At(rows_[static_cast<size_t>(rowIndex)], position);
        if (n != u' ') neighbours.push_back(n);
      };
      // For s at position 1 of the middle row these calls give a, d, then w, e from above, then z,
      // x from below.
      add(r, j - 1);
      add(r, j + 1);
      add(r - 1, j);
      add(r - 1, j + 1);
      add(r + 1, j - 1);
      add(r + 1, j);
    }
  }
  for (const auto& [c, neighbours] : neighbourMap_) {
    const int ci = LetterIndex(c);
    if (ci >= kLetterCount) continue;
    for (char16_t n : neighbours) {
      const int ni = LetterIndex(n);
      if (ni < kLetterCount) adjacencyMasks_[static_cast<size_t>(ci)] |= 1u << ni;
    }
  }
}

bool KeyboardNeighbours::AreNeighbours(char16_t a, char16_t b) const {
  a = ToLower(a);
  b = ToLower(b);
  const int ai = LetterIndex(a);
  const int bi = LetterIndex(b);
  if (ai < kLetterCount && bi < kLetterCount) {
    return (adjacencyMasks_[static_cast<size_t>(ai)] >> bi) & 1u;
  }
  const auto it = neighbourMap_.find(a);
  return it != neighbourMap_.end() && it->second.find(b) != std::u16string::npos;
}

// The view points into neighbourMap_, so it must not outlive this object.
std::u16string_view KeyboardNeighbours::NeighbourKeys(char16_t c) const {
  const auto it = neighbourMap_.find(ToLower(c));
  if (it == neighbourMap_.end()) return {};
  return it->second;
}

std::u16string KeyboardNeighbours::AllKeys() const {
  std::u16string keys;
  for (const std::u16string& row : rows_) {
    for (char16_t c : row) {
      if (c != u' ') keys.push_back(c);
    }
  }
  return keys;
}

}  // namespace tesselin
