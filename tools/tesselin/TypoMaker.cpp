/*
 * Puts one typing error into a word. MakeTypo first collects the positions that suit the kind of
 * error, draws one of them, then edits a copy of the word there, taking nearby letters from the
 * keyboard model through NeighbourOf. The caller's generator supplies all randomness and advances
 * with the draws, so results depend on the order of calls.
 */
#include "tools/tesselin/TypoMaker.h"

#include <vector>

#include "common/CharClass.h"
#include "engine/CharCase.h"

namespace tesselin {

namespace {

// `count` must be at least 1, since `count - 1` would wrap around at zero; the range includes both
// ends.
size_t Pick(std::mt19937& random, size_t count) {
  return std::uniform_int_distribution<size_t>(0, count - 1)(random);
}

// A random neighbour of the key of `ch`, in the case of `ch`; 0 when it has none.
char16_t NeighbourOf(char16_t ch, std::mt19937& random, const KeyboardNeighbours& keyboard) {
  const std::u16string_view neighbours = keyboard.NeighbourKeys(ch);
  std::u16string letters;
  for (char16_t n : neighbours) {
    if (IsAlphabetic(n)) letters.push_back(n);
  }
  if (letters.empty()) return 0;
  const char16_t n = letters[Pick(random, letters.size())];
  return IsUpperCase(ch) ? ToUpper(n) : n;
}

}  // namespace

const char* TypoKindName(TypoKind kind) {
  switch (kind) {
    case TypoKind::Neighbour: return "neighbour";
    case TypoKind::Swap: return "swap";
    case TypoKind::Missing: return "missing";
    case TypoKind::Doubled: return "doubled";
    case TypoKind::Extra: return "extra";
  }
  return "?";
}

std::optional<std::u16string> MakeTypo(std::u16string_view word, TypoKind kind, std::mt19937& random,
                                       const KeyboardNeighbours& keyboard) {
  std::vector<size_t> places;
  std::u16string typo(word);
  switch (kind) {
    case TypoKind::Neighbour:
    case TypoKind::Extra:
      for (size_t i = 0; i < word.size(); ++i) {
        if (!keyboard.NeighbourKeys(word[i]).empty()) places.push_back(i);
      }
      break;
    case TypoKind::Swap:
      for (size_t i = 0; i + 1 < word.size(); ++i) {
        // Letters equal but for case are no place: swapping "Ll" and restoring the capital would
        // give "Ll" again.
        if (ToLower(word[i]) != ToLower(word[i + 1])) places.push_back(i);
      }
      break;
    case TypoKind::Missing:
      // A one-letter word would become empty.
      if (word.size() >= 2) {
        for (size_t i = 0; i < word.size(); ++i) places.push_back(i);
      }
      break;
    case TypoKind::Doubled:
      for (size_t i = 0; i < word.size(); ++i) {
        if (IsAlphabetic(word[i])) places.push_back(i);
      }
      break;
  }
  if (places.empty()) return std::nullopt;
  const size_t i = places[Pick(random, places.size())];
  switch (kind) {
    case TypoKind::Neighbour: {
      const char16_t n = NeighbourOf(word[i], random, keyboard);
      // The position was accepted for having any neighbouring key, but NeighbourOf keeps letters
      // only and may find none.
      if (n == 0) return std::nullopt;
      typo[i] = n;
      break;
    }
    case TypoKind::Swap:
      std::swap(typo[i], typo[i + 1]);
      if (IsUpperCase(word[i]) && i == 0) {  // keep the capital where it was
        // "The" swapped at 0 is "hTe" and becomes "Hte" here.
        typo[0] = ToUpper(typo[0]);
        typo[1] = ToLower(typo[1]);
      }
      break;
    case TypoKind::Missing:
      typo.erase(i, 1);
      if (i == 0 && IsUpperCase(word[0]) && !typo.empty()) typo[0] = ToUpper(typo[0]);
      break;
    case TypoKind::Doubled:
      typo.insert(typo.begin() + static_cast<long>(i), ToLower(word[i]));
      if (i == 0) {
        typo[0] = word[0];
      }
      break;
    case TypoKind::Extra: {
      char16_t n = NeighbourOf(ToLower(word[i]), random, keyboard);
      if (n == 0) return std::nullopt;
      const bool before = Pick(random, 2) == 0;
      // A key typed before a capitalised first letter takes over the capital: "The" with "r" gives
      // "Rthe", while typed after it gives "Trhe".
      if (before && i == 0 && IsUpperCase(word[0])) {
        typo[0] = ToLower(typo[0]);
        n = ToUpper(n);
      }
      typo.insert(typo.begin() + static_cast<long>(before ? i : i + 1), n);
      break;
    }
  }
  if (typo == word) return std::nullopt;
  return typo;
}

}  // namespace tesselin
