// The typo search: the most likely lexicon word for a word that is not in it,
// by a keyboard-aware weighted edit distance.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/EditDistance.h"
#include "engine/KeyboardNeighbours.h"
#include "engine/Lexicon.h"

namespace tesselin {

struct Candidate {
  // The lexicon's preferred casing of the found key.
  std::u16string word;
  // 1 - distance / max(typed length, candidate length).
  float similarity = 0.0f;
  // Edit operations on the cheapest path.
  int32_t edits = 0;
  // False: nothing found.
  bool present = false;
};

class TypoModel {
 public:
  // The model searches `lexicon`, which it does not own and which must outlive it.
  explicit TypoModel(const Lexicon* lexicon);

  // Takes a copy of the keyboard.
  void SetKeyboard(const KeyboardNeighbours& keyboard);

  // The best lexicon word for `word`, or not present.
  Candidate BestCorrection(std::u16string_view word) const { return BestCorrection(word, 0.0f); }
  // The same, but not present either when the best word's similarity is
  // below `minimumSimilarity`: a caller that ignores such an answer lets the
  // search pass over every word that cannot reach it.
  Candidate BestCorrection(std::u16string_view word, float minimumSimilarity) const;

  // The per-search tables for a lower-cased word of at most kMaxSearchLength.
  SearchTables BuildTables(std::u16string_view low) const;

 private:
  struct Best;
  struct Search;
  static float Limit(size_t keyLength, float cap, const Search& search);
  // A lower bound of the distance from the letters the two words do not share.
  float LetterSetBound(uint32_t keyMask, size_t keyLength, const Search& search) const;
  // The same for four keys of one length, in twentieths; false, with the
  // bounds not filled, when each is sure to exceed its lane's `mostUnits`.
  // With `repeatMasks` (may be null), the letters each key holds twice or
  // more count with their repeats.
  bool LetterSetBounds(const uint32_t* keyMasks, const uint32_t* repeatMasks, size_t keyLength,
                       const int32_t* mostUnits, const Search& search, int32_t* units) const;
  // A lower bound of the distance from the letters, with their repeats, that
  // the two words do not share.
  static float LetterCountBound(std::u16string_view key, uint32_t keyMask, const Search& search);
  // Scores one candidate key that passed the bound; keeps it when it beats the best so far.
  void Consider(std::u16string_view key, uint32_t keyMask, uint32_t count, float bound, float limit, float cap,
                Search& search) const;
  // Scores a key built during the search when the lexicon lists it, and a
  // listed key whose count is known.
  void ScoreListed(std::u16string_view key, float cap, Search& search) const;
  void ScoreCounted(std::u16string_view key, uint32_t count, float cap, Search& search) const;
  // Scores the entries of one index list, all of key length `keyLength`, in
  // list order. A key of the list leaves the first cell of the cost matrix
  // by a move of at least `firstMove`. A batch at a time: a filtering pass
  // on the entries' masks and count widths, then a scoring pass.
  void ScoreEntries(const Lexicon::IndexList& list, size_t keyLength, float cap, float firstMove,
                    Search& search) const;
  class ListPruning;
  struct EntryBatch;
  // The filtering pass: adds the entries from `i` on that may still win to
  // `batch`, until it is full, and prefetches their records; the next entry.
  size_t GatherEntries(const Lexicon::IndexList& list, size_t i, size_t keyLength, float limit,
                       ListPruning& pruning, const Search& search, EntryBatch& batch) const;
  // The scoring pass over one batch.
  void ScoreBatch(const Lexicon::IndexList& list, const EntryBatch& batch, double leastDistance, float limit,
                  float cap, ListPruning& pruning, Search& search) const;

  // A score the same-first-letter pass is sure to reach, from a few likely
  // words; none when no such word is listed. Also keeps the counts that the
  // first-letter passes look up again.
  std::optional<double> LikelyFloor(std::u16string_view low, Search& search) const;
  struct LikelyWords;
  // The entries that share each start of the typed word.
  void FindSharedStarts(LikelyWords& words) const;
  // Scores the word in the buffer, of `length`, when the entries that share
  // its first `kept` letters list it.
  void TryKeepingStart(LikelyWords& words, size_t length, size_t kept, Search& scratch) const;
  // The usual one-edit errors after the first letter undone.
  void TryOneEditsUndone(LikelyWords& words, Search& scratch) const;
  // A missed letter after the first one.
  void TryMissedLetters(LikelyWords& words, Search& scratch) const;
  // An edit of the first letters; keeps the counts the first-letter passes take.
  void TryFirstLetterEdits(LikelyWords& words, Search& search, Search& scratch) const;
  // Scores the entries whose first two letters are `first`, `second`.
  void Probe(char16_t first, char16_t second, float cap, Search& search) const;
  // The letter tables of the typed word that the bounds read.
  static void PrepareLetters(std::u16string_view s, Search& search);
  // The passes over the lexicon, in their order.
  void RunPasses(std::u16string_view s, Search& search) const;

  // The letters (bits by LetterIndex, below 30) on keys next to `ch`.
  uint32_t NeighbourLetters(char16_t ch) const;
  // The same, worked out from the keyboard.
  uint32_t AskNeighbourLetters(char16_t ch) const;

  const Lexicon* lexicon_;
  KeyboardNeighbours keyboard_;
  // For each of the 30 letters, the letters on its neighbouring keys; entries
  // 30 and 31 are 0. Recomputed by SetKeyboard.
  std::array<uint32_t, 32> letterNeighbours_{};
  // The keyboard's keys in row order, kept so that a search need not build them.
  std::u16string allKeys_;
};

}  // namespace tesselin
