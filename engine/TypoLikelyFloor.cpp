// The likely-word floor: a score the typo search is sure to reach, found
// from a few words a usual typing error would have made of the typed one.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/Lexicon.h"
#include "engine/TypoModel.h"
#include "engine/TypoSearch.h"

namespace tesselin {

using namespace typo_search;

// The words the likely-word floor tries, built one at a time in `buffer`,
// and where the lexicon lists the keys that begin like the typed word:
// sharing[i] holds the entries whose keys begin with its first i letters,
// for i up to `longest`. A word that keeps those letters can only be listed
// there, and where none is left no such word is listed.
struct TypoModel::LikelyWords {
  std::u16string_view typed;
  char16_t buffer[kMaxSearchLength + 2];
  std::array<Lexicon::EntryRange, kMaxSearchLength + 1> sharing;
  size_t longest = 0;
};

void TypoModel::FindSharedStarts(LikelyWords& words) const {
  const std::u16string_view s = words.typed;
  const size_t n = s.size();
  auto& sharing = words.sharing;
  size_t& longest = words.longest;
  sharing[0] = lexicon_->AllEntries();
  longest = 0;
  while (longest < n && !sharing[longest].Empty()) {
    sharing[longest + 1] = lexicon_->NarrowByUnit(sharing[longest], longest, s[longest]);
    if (sharing[longest + 1].Empty()) break;
    ++longest;
  }
}

// Inlined: the floor tries a few hundred words a search.
[[gnu::always_inline]] inline
void TypoModel::TryKeepingStart(LikelyWords& words, size_t length, size_t kept, Search& scratch) const {
  if (kept > words.longest) return;
  const std::u16string_view key(words.buffer, length);
  if (const std::optional<uint32_t> count = lexicon_->ListedCountIn(words.sharing[kept], key)) {
    ScoreCounted(key, *count, kNoCap, scratch);
  }
}

void TypoModel::TryOneEditsUndone(LikelyWords& words, Search& scratch) const {
  const std::u16string_view s = words.typed;
  const size_t n = s.size();
  char16_t* const buffer = words.buffer;
  // An edit at position i keeps the first i letters.
  const size_t editable = std::min(words.longest + 1, n);
  for (size_t i = 1; i < editable; ++i) {  // one letter too many
    std::copy(s.begin(), s.begin() + static_cast<long>(i), buffer);
    std::copy(s.begin() + static_cast<long>(i) + 1, s.end(), buffer + i);
    TryKeepingStart(words, n - 1, i, scratch);
  }
  for (size_t i = 1; i + 1 < n && i < editable; ++i) {  // swapped pair
    std::copy(s.begin(), s.end(), buffer);
    std::swap(buffer[i], buffer[i + 1]);
    TryKeepingStart(words, n, i, scratch);
  }
  for (size_t i = 1; i < editable; ++i) {  // neighbouring key
    std::copy(s.begin(), s.end(), buffer);
    for (char16_t k : keyboard_.NeighbourKeys(s[i])) {
      buffer[i] = k;
      TryKeepingStart(words, n, i, scratch);
    }
  }
  for (size_t i = 0; i < editable; ++i) {  // missed doubled letter
    std::copy(s.begin(), s.begin() + static_cast<long>(i) + 1, buffer);
    std::copy(s.begin() + static_cast<long>(i), s.end(), buffer + i + 1);
    TryKeepingStart(words, n + 1, i + 1, scratch);
  }
}

void TypoModel::TryMissedLetters(LikelyWords& words, Search& scratch) const {
  const std::u16string_view s = words.typed;
  const size_t n = s.size();
  const size_t deepest = std::min(words.longest, n);
  // Any other missed letter after the first i letters, where few keys begin
  // with them: their run is read through for keys one longer that go on
  // with the rest of the typed word. Deepest first; the runs only grow.
  for (size_t i = deepest; i >= 1; --i) {
    const Lexicon::EntryRange run = words.sharing[i];
    if (run.end - run.begin > kMissedLetterRun) break;
    const std::u16string_view rest = s.substr(i);
    for (uint32_t at = run.begin; at < run.end; ++at) {
      const std::u16string_view key = lexicon_->KeyOf(at);
      if (key.size() == n + 1 && key.substr(i + 1) == rest) ScoreCounted(key, lexicon_->CountOf(at), kNoCap, scratch);
    }
  }
  // Any other missed letter where many keys share the typed start, when
  // nothing nearer has been found: without a floor the passes have little to
  // prune by, so each letter is tried in each such place, a look-up each.
  if (scratch.best.present) return;
  char16_t* const buffer = words.buffer;
  for (size_t i = 1; i <= deepest && words.sharing[i].end - words.sharing[i].begin > kMissedLetterRun; ++i) {
    std::copy(s.begin(), s.begin() + static_cast<long>(i), buffer);
    std::copy(s.begin() + static_cast<long>(i), s.end(), buffer + i + 1);
    for (int letter = 0; letter < kLetterCount; ++letter) {
      const char16_t c = LetterOf(letter);
      if (c == s[i - 1] || (i < n && c == s[i])) continue;  // a missed doubled letter, tried above
      buffer[i] = c;
      TryKeepingStart(words, n + 1, i, scratch);
    }
  }
}

void TypoModel::TryFirstLetterEdits(LikelyWords& words, Search& search, Search& scratch) const {
  const std::u16string_view s = words.typed;
  const size_t n = s.size();
  char16_t* const buffer = words.buffer;
  // A neighbouring key on the first letter: met by the wrong-first-letter
  // pass, which probes each neighbour followed by the second letter.
  std::copy(s.begin(), s.end(), buffer);
  const std::u16string_view firstNeighbours = keyboard_.NeighbourKeys(s[0]);
  // These words differ from the typed one in their first letters, so they
  // are looked for in the index list of their first two letters and length.
  const auto listed = [this](std::u16string_view key) {
    return lexicon_->ListedCountInList(lexicon_->ListByFirstTwo(key[0], key[1], key.size()), key);
  };
  for (char16_t h : firstNeighbours) {
    buffer[0] = h;
    const std::u16string_view key(buffer, n);
    if (const std::optional<uint32_t> count = listed(key)) ScoreCounted(key, *count, kNeighbourFirstLetterCap, scratch);
  }
  // The first two letters swapped: met by the swap probe, with its cap.
  if (firstNeighbours.find(s[1]) == std::u16string_view::npos) {
    buffer[0] = s[1];
    buffer[1] = s[0];
    const std::u16string_view key(buffer, n);
    if (const std::optional<uint32_t> count = listed(key)) ScoreCounted(key, *count, kSwappedFirstLettersCap, scratch);
  }
  // A stray first letter, and a missed one: met by their own passes, which
  // take the counts looked up here.
  search.firstLetterCountsKnown = true;
  search.withoutFirstCount = listed(s.substr(1));
  if (search.withoutFirstCount) ScoreCounted(s.substr(1), *search.withoutFirstCount, kNoCap, scratch);
  std::copy(s.begin(), s.end(), buffer + 1);
  for (char16_t k : allKeys_) {
    buffer[0] = k;
    const std::u16string_view key(buffer, n + 1);
    if (const std::optional<uint32_t> count = listed(key)) {
      if (search.missedFirstCount < search.missedFirst.size()) {
        search.missedFirst[search.missedFirstCount] = {k, *count};
      }
      ++search.missedFirstCount;  // beyond the array's room the pass looks them up again
      ScoreCounted(key, *count, kNoCap, scratch);
    }
  }
}

std::optional<double> TypoModel::LikelyFloor(std::u16string_view s, Search& search) const {
  // The usual one-edit errors undone: each such word is met by a pass, with
  // the same cap as here, so the best of their scores is a floor.
  Search scratch = search;
  LikelyWords words;
  words.typed = s;
  FindSharedStarts(words);
  TryOneEditsUndone(words, scratch);
  TryMissedLetters(words, scratch);
  TryFirstLetterEdits(words, search, scratch);
  if (!scratch.best.present) return std::nullopt;
  return scratch.best.score;
}

}  // namespace tesselin
