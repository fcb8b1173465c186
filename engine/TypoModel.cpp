#include "engine/TypoModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/CharCase.h"
#include "engine/EditCosts.h"
#include "engine/Lexicon.h"
#include "engine/TypoListPruning.h"
#include "engine/TypoSearch.h"

namespace tesselin {

using namespace typo_search;

TypoModel::TypoModel(const Lexicon* lexicon) : lexicon_(lexicon) { SetKeyboard(KeyboardNeighbours()); }

void TypoModel::SetKeyboard(const KeyboardNeighbours& keyboard) {
  keyboard_ = keyboard;
  allKeys_ = keyboard_.AllKeys();
  letterNeighbours_.fill(0);
  for (int y = 0; y < kLetterCount; ++y) letterNeighbours_[static_cast<size_t>(y)] = AskNeighbourLetters(LetterOf(y));
}

uint32_t TypoModel::AskNeighbourLetters(char16_t ch) const {
  uint32_t mask = 0;
  for (int x = 0; x < kLetterCount; ++x) {
    if (keyboard_.AreNeighbours(ch, LetterOf(x))) mask |= 1u << x;
  }
  return mask;
}

uint32_t TypoModel::NeighbourLetters(char16_t ch) const {
  // The table holds the 30 letters themselves; anything else is asked of the keyboard.
  const int index = LetterIndex(ch);
  if (index < kLetterCount && LetterOf(index) == ch) return letterNeighbours_[static_cast<size_t>(index)];
  return AskNeighbourLetters(ch);
}

SearchTables TypoModel::BuildTables(std::u16string_view low) const {
  SearchTables tables;
  tables.word = low.substr(0, std::min(low.size(), kMaxSearchLength));
  const std::u16string_view s = tables.word;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint32_t near = NeighbourLetters(s[i]);
    for (int x = 0; x < 32; ++x) {
      tables.substitution[i][static_cast<size_t>(x)] =
          (near >> x & 1u) != 0 ? EditCosts::kNeighbourSubstitution : EditCosts::kSubstitution;
    }
    tables.cheapDeletion[i] = i > 0 && (s[i] == s[i - 1] || (s[i] == u'e' && s[i - 1] == u'i'));
  }
  const uint32_t firstNear = s.empty() ? 0 : NeighbourLetters(s[0]);
  for (int x = 0; x < 32; ++x) {
    tables.firstLetter[static_cast<size_t>(x)] =
        (firstNear >> x & 1u) != 0 ? EditCosts::kFirstNeighbourSubstitution : EditCosts::kSubstitution;
  }
  return tables;
}

float TypoModel::LetterSetBound(uint32_t keyMask, size_t keyLength, const Search& search) const {
  // Letters one word has and the other lacks. Each occurrence of them needs
  // its own deletion or insertion (at least 0.75) or a substitution, which
  // takes one from each side: at least 0.35 when both sides have a neighbour
  // on the other, else 1.0. The lengths fix how many letters the typed word
  // has over: at least one per missing letter, and the key's extra letters
  // plus the length difference. Counted in twentieths.
  const uint32_t extra = keyMask & ~search.typedMask;
  const uint32_t missing = search.typedMask & ~keyMask;
  const int extraLetters = CountLetters(extra);
  const int farExtra = CountLetters(extra & ~search.cheapTargets);
  const int missingLetters = CountLetters(missing);
  int farMissing = 0;
  for (uint32_t letters = missing; letters != 0; letters &= letters - 1) {
    farMissing += (search.cheapFrom[static_cast<size_t>(std::countr_zero(letters))] & keyMask) == 0 ? 1 : 0;
  }
  const int gap = static_cast<int>(search.tables.word.size()) - static_cast<int>(keyLength);
  const int excess = std::max({missingLetters, extraLetters + gap, gap, 0});
  const int deficit = excess - gap;
  const int nearPairs = std::min(excess - farMissing, deficit - farExtra);
  const int otherPairs = std::min(excess, deficit) - nearPairs;
  return EditCosts::kUnit * static_cast<float>(EditCosts::kUnpairedUnits * (excess + deficit) -
                                               EditCosts::kNearPairSavingUnits * nearPairs -
                                               EditCosts::kFarPairSavingUnits * otherPairs);
}

bool TypoModel::LetterSetBounds(const uint32_t* keyMasks, const uint32_t* repeatMasks, size_t keyLength,
                                const int32_t* mostUnits, const Search& search, int32_t* units) const {
  // LetterSetBound of four keys of one length, lane by lane, in twentieths.
  Lanes keys;
  std::memcpy(&keys, keyMasks, sizeof keys);
  SignedLanes most;
  std::memcpy(&most, mostUnits, sizeof most);
  const Lanes extra = keys & ~search.typedMask;
  const Lanes missing = ~keys & search.typedMask;
  SignedLanes extraLetters = CountLetters(extra);
  SignedLanes missingLetters = CountLetters(missing);
  const int gap = static_cast<int>(search.tables.word.size()) - static_cast<int>(keyLength);
  SignedLanes excess;
  SignedLanes deficit;
  SignedLanes sum;
  SignedLanes pairs;
  // With every pair near the bound is least; when that is beyond what each
  // lane may have, the far letters need not be counted.
  const auto hopeless = [&] {
    excess = Max(Max(missingLetters, extraLetters + gap), SignedLanes{} + std::max(gap, 0));
    deficit = excess - gap;
    sum = excess + deficit;
    pairs = Min(excess, deficit);
    const SignedLanes least = ((sum << 4) - sum) - ((pairs << 4) + (pairs << 3) - pairs);
    const SignedLanes beyond = least > most;
    return (beyond[0] & beyond[1] & beyond[2] & beyond[3]) != 0;
  };
  if (hopeless()) return false;
  if (repeatMasks != nullptr) {
    // With the letters each key holds twice: a typed letter held twice more
    // often than the key holds it, or a key letter held twice more often
    // than the typed word holds it, leaves one more letter over.
    Lanes repeats;
    std::memcpy(&repeats, repeatMasks, sizeof repeats);
    missingLetters += CountLetters(~repeats & search.typedTwice);
    if (search.typedThrice != 0) missingLetters += CountLetters(~repeats & search.typedThrice);
    extraLetters += CountLetters(repeats & ~search.typedTwice);
    if (hopeless()) return false;
  }
  const SignedLanes farExtra = CountLetters(extra & ~search.cheapTargets);
  SignedLanes farMissing = {0, 0, 0, 0};
  for (size_t k = 0; k < search.typedLetterCount; ++k) {
    // -1 in the lanes where the letter is missing and has no neighbour.
    farMissing -= (keys & search.letterOrNeighbours[k]) == 0;
  }
  const SignedLanes nearPairs = Min(excess - farMissing, deficit - farExtra);
  const SignedLanes otherPairs = pairs - nearPairs;
  // 15, 23 and 10 times, by shifts: the portable target multiplies lanes slowly.
  static_assert(EditCosts::kUnpairedUnits == 16 - 1 && EditCosts::kNearPairSavingUnits == 16 + 8 - 1 &&
                EditCosts::kFarPairSavingUnits == 8 + 2);
  const SignedLanes bound =
      ((sum << 4) - sum) - ((nearPairs << 4) + (nearPairs << 3) - nearPairs) - ((otherPairs << 3) + (otherPairs << 1));
  std::memcpy(units, &bound, sizeof bound);
  return true;
}

float TypoModel::LetterCountBound(std::u16string_view key, uint32_t keyMask, const Search& search) {
  // Letters of either word that the other cannot match, counted with their
  // repeats: each needs its own deletion, insertion or substitution, and a
  // substitution pairs one of each side at neighbour cost only when both have
  // a neighbour on the other side.
  std::array<uint8_t, 32> left = search.typedCounts;
  int deficit = 0;
  int deficitNear = 0;
  for (const char16_t ch : key) {
    const int x = LetterIndex(ch);
    if (left[static_cast<size_t>(x)] > 0) {
      --left[static_cast<size_t>(x)];
    } else {
      ++deficit;
      deficitNear += static_cast<int>((search.cheapTargets >> x) & 1u);
    }
  }
  int excess = 0;
  int excessNear = 0;
  for (uint32_t letters = search.typedMask; letters != 0; letters &= letters - 1) {
    const auto x = static_cast<size_t>(std::countr_zero(letters));
    excess += left[x];
    if (search.cheapFrom[x] & keyMask) excessNear += left[x];
  }
  // Unpaired letters cost at least 0.75 each; a pair of near letters at least
  // 0.35, any other pair 1.0.
  const int nearPairs = std::min(excessNear, deficitNear);
  const int otherPairs = std::min(excess, deficit) - nearPairs;
  return EditCosts::kCheapestIndel * static_cast<float>(excess + deficit) -
         EditCosts::kNearPairSaving * static_cast<float>(nearPairs) -
         EditCosts::kFarPairSaving * static_cast<float>(otherPairs);
}

void TypoModel::Consider(std::u16string_view key, uint32_t keyMask, uint32_t count, float bound, float limit, float cap,
                         Search& search) const {
  if (search.hasApostrophe && key.find(kApostrophe) == std::u16string_view::npos) return;
  const size_t n = search.tables.word.size();
  const size_t maxLength = std::max(n, key.size());
  Best& best = search.best;

  // Branch and bound: the letter bounds are lower bounds of the distance,
  // and every candidate has at least one edit, so a candidate whose best
  // possible score cannot beat the one kept is skipped, and the distance
  // need only be followed as far as it could still win. The margins keep
  // rounding from ever skipping a winner.
  const double maxLengthD = static_cast<double>(maxLength);
  // The lexicon does not list the typed word, so every key takes at least
  // one edit, the cheapest of which costs 0.2.
  bound = std::max(bound, EditCosts::kCheapestEdit);
  const std::optional<double> toBeat = search.ScoreToBeat();
  // A cheap first test from the count's bit width, made with the mask bound
  // before the key's letters are read and again after.
  const double frequencyCeiling = FrequencyCeiling(static_cast<double>(std::bit_width(count)));
  if (toBeat && BestPossibleScore(frequencyCeiling, bound, maxLengthD) <= *toBeat) return;
  bound = std::max(bound, LetterCountBound(key, keyMask, search));
  if (limit < bound) return;
  if (toBeat && BestPossibleScore(frequencyCeiling, bound, maxLengthD) <= *toBeat) return;
  const double frequencyScore = FrequencyScore(count);
  float cutoff = limit;
  if (toBeat) {
    if (BestPossibleScore(frequencyScore, bound, maxLengthD) <= *toBeat) return;
    float winning = static_cast<float>((1.0 - *toBeat + frequencyScore) * maxLengthD) + kCutoffMargin;
    if (key.size() == n + 1) winning = WithMissingLetter(winning);
    cutoff = std::min(cutoff, winning);
  }

  EditDistance result = KeyboardEditDistance(search.tables, key, cutoff);
  if (result.edits == 1 && key.size() == n + 1 && std::fabs(result.distance - EditCosts::kInsertion) < 0.001f) {
    result.distance = EditCosts::kMissingLetter;
  }
  const float similarity = 1.0f - result.distance / static_cast<float>(maxLength);
  if (similarity < kLeastSimilarity || result.distance > kMostDistance || result.distance > cap + kLimitMargin) {
    return;
  }
  if (similarity < search.minimumSimilarity) return;

  const double score = frequencyScore + similarity - kEditPenalty * static_cast<double>(result.edits - 1);
  if (best.present && !(score > best.score)) return;
  best.present = true;
  best.score = score;
  best.similarity = similarity;
  best.edits = result.edits;
  best.keyLength = key.size();
  std::copy(key.begin(), key.end(), best.key);
}

float TypoModel::Limit(size_t keyLength, float cap, const Search& search) {
  const size_t n = search.tables.word.size();
  const size_t maxLength = std::max(n, keyLength);
  float limit = std::min({kMostDistance, kMostDistancePerLetter * static_cast<float>(maxLength), cap}) + kLimitMargin;
  if (search.minimumSimilarity > 0.0f) {
    // The most distance that keeps the minimum similarity, with a margin for
    // rounding.
    float most = (1.0f - search.minimumSimilarity) * static_cast<float>(maxLength) + kCutoffMargin;
    if (keyLength == n + 1) most = WithMissingLetter(most);
    limit = std::min(limit, most);
  }
  return limit;
}

void TypoModel::ScoreListed(std::u16string_view key, float cap, Search& search) const {
  if (const std::optional<uint32_t> count = lexicon_->ListedCount(key)) ScoreCounted(key, *count, cap, search);
}

void TypoModel::ScoreCounted(std::u16string_view key, uint32_t count, float cap, Search& search) const {
  const float limit = Limit(key.size(), cap, search);
  const uint32_t keyMask = LetterMask(key);
  const float bound = LetterSetBound(keyMask, key.size(), search);
  if (limit < bound) return;
  Consider(key, keyMask, count, bound, limit, cap, search);
}

// The entries of one list that passed the mask tests, gathered so that
// their records and keys are fetched together: the waits for these
// scattered reads overlap instead of following one another.
struct TypoModel::EntryBatch {
  static constexpr size_t kSize = 16;
  size_t slots[kSize];
  float bounds[kSize];
  size_t gathered = 0;

  void Add(size_t slot, float bound) {
    bounds[gathered] = bound;
    slots[gathered++] = slot;
  }
};

// The two passes are the search's hot loop, inlined into ScoreEntries: out
// of line, with the list's pruning state passed through memory, the sweep
// takes about 3% more instructions.
[[gnu::always_inline]] inline
size_t TypoModel::GatherEntries(const Lexicon::IndexList& list, size_t i, size_t keyLength, float limit,
                                ListPruning& pruning, const Search& search, EntryBatch& batch) const {
  const size_t size = list.entries.size();
  const int minWidth = pruning.MinWidth();
  // The letter mask and length decide most entries before the entry is
  // read; four at a time while the list has four more.
  for (; i + 4 <= size && batch.gathered + 4 <= EntryBatch::kSize; i += 4) {
    i = SkipNarrowEntries(list, i, minWidth);
    if (i + 4 > size) break;
    const uint8_t* widths = list.countWidths + i;
    if (widths[0] < minWidth && widths[1] < minWidth && widths[2] < minWidth && widths[3] < minWidth) continue;
    const int32_t most[4] = {pruning.MostUnits(widths[0]), pruning.MostUnits(widths[1]),
                             pruning.MostUnits(widths[2]), pruning.MostUnits(widths[3])};
    int32_t units[4];
    if (!LetterSetBounds(list.letterMasks + i, list.repeatMasks == nullptr ? nullptr : list.repeatMasks + i,
                         keyLength, most, search, units)) {
      continue;
    }
    for (size_t lane = 0; lane < 4; ++lane) {
      if (units[lane] > most[lane]) continue;
      const float bound = EditCosts::kUnit * static_cast<float>(units[lane]);
      if (widths[lane] < minWidth || limit < bound) continue;
      if (pruning.CannotWin(widths[lane], bound)) continue;
      lexicon_->PrefetchEntry(list.entries[i + lane]);
      batch.Add(i + lane, bound);
    }
  }
  // The last entries, fewer than four, one at a time.
  for (; i < size && i + 4 > size && batch.gathered < EntryBatch::kSize; ++i) {
    if (list.countWidths[i] < minWidth) continue;
    const float bound = LetterSetBound(list.letterMasks[i], keyLength, search);
    if (limit < bound) continue;
    lexicon_->PrefetchEntry(list.entries[i]);
    batch.Add(i, bound);
  }
  return i;
}

[[gnu::always_inline]] inline
void TypoModel::ScoreBatch(const Lexicon::IndexList& list, const EntryBatch& batch, double leastDistance, float limit,
                           float cap, ListPruning& pruning, Search& search) const {
  for (size_t k = 0; k < batch.gathered; ++k) lexicon_->PrefetchKey(list.entries[batch.slots[k]]);
  // A batch gathered against a lower score to beat only holds more entries:
  // each is tested again before it is scored.
  for (size_t k = 0; k < batch.gathered; ++k) {
    const size_t slot = batch.slots[k];
    if (list.countWidths[slot] < pruning.MinWidth()) continue;
    const uint32_t entry = list.entries[slot];
    Consider(lexicon_->KeyOf(entry), list.letterMasks[slot], lexicon_->CountOf(entry),
             std::max(batch.bounds[k], static_cast<float>(leastDistance) - kBoundMargin), limit, cap, search);
    pruning.Update(search.ScoreToBeat());
  }
}

void TypoModel::ScoreEntries(const Lexicon::IndexList& list, size_t keyLength, float cap, float firstMove,
                             Search& search) const {
  if (list.entries.empty()) return;
  const float limit = Limit(keyLength, cap, search);  // the same for the whole list
  const size_t n = search.tables.word.size();
  const double leastDistance = LeastListDistance(n, keyLength, firstMove);
  if (limit + kScoreMargin < leastDistance) return;
  ListPruning pruning(limit, leastDistance, static_cast<double>(std::max(n, keyLength)));
  pruning.Update(search.ScoreToBeat());
  const size_t size = list.entries.size();
  for (size_t i = 0; i < size;) {
    EntryBatch batch;
    i = GatherEntries(list, i, keyLength, limit, pruning, search, batch);
    ScoreBatch(list, batch, leastDistance, limit, cap, pruning, search);
  }
}

void TypoModel::Probe(char16_t first, char16_t second, float cap, Search& search) const {
  const std::u16string_view s = search.tables.word;
  const size_t n = s.size();
  // A key of another first letter leaves the first cell by a substitution
  // of the first letter, an insertion (1.25), a deletion (1.75) or the swap
  // of the first two letters (0.35): its distance is at least the cheapest
  // of these, and a list whose limit is below that holds no candidate.
  float firstMove = 0.0f;
  if (first != s[0]) {
    const float substitution = search.tables.firstLetter[static_cast<size_t>(LetterIndex(first))];
    firstMove = std::min(substitution, EditCosts::kFirstInsertion);
    if (first == s[1] && second == s[0]) firstMove = std::min(firstMove, EditCosts::kFirstSwap);
  }
  for (size_t length = std::max<size_t>(n - 1, 1); length <= n + 1; ++length) {
    if (Limit(length, cap, search) < firstMove) continue;
    ScoreEntries(lexicon_->ListByFirstTwo(first, second, length), length, cap, firstMove, search);
  }
}

void TypoModel::PrepareLetters(std::u16string_view s, Search& search) {
  const SearchTables& tables = search.tables;
  search.typedMask = LetterMask(s);
  for (size_t i = 0; i < s.size(); ++i) {
    const auto x = static_cast<size_t>(LetterIndex(s[i]));
    ++search.typedCounts[x];
    if (search.typedCounts[x] == 2) search.typedTwice |= 1u << x;
    if (search.typedCounts[x] == 3) search.typedThrice |= 1u << x;
    for (size_t y = 0; y < 32; ++y) {
      if (tables.substitution[i][y] < 1.0f) search.cheapFrom[x] |= 1u << y;
    }
    search.cheapTargets |= search.cheapFrom[x];
  }
  for (uint32_t letters = search.typedMask; letters != 0; letters &= letters - 1) {
    const auto x = static_cast<size_t>(std::countr_zero(letters));
    search.letterOrNeighbours[search.typedLetterCount++] = Lanes{} + ((1u << x) | search.cheapFrom[x]);
  }
  search.hasApostrophe = s.find(kApostrophe) != std::u16string_view::npos;
}

Candidate TypoModel::BestCorrection(std::u16string_view word, float minimumSimilarity) const {
  if (word.size() <= 2 || lexicon_ == nullptr) return {};
  const std::u16string s = ToLower(word);
  if (s.size() > kMaxSearchLength || lexicon_->Contains(s)) return {};
  const SearchTables tables = BuildTables(s);
  Search search{tables};
  PrepareLetters(s, search);
  // Every kept candidate reaches kLeastSimilarity anyway.
  if (minimumSimilarity > kLeastSimilarity) {
    // First the best of the candidates that reach the minimum: the cutoff
    // it sets rejects nearly every entry by its letters, and most lists and
    // look-ups before they are read. The best of all candidates is either
    // that one or scores at least as much, so with its score as the floor
    // the full search finds it; and when no candidate reaches the minimum,
    // nor can the best of all.
    Search reaching = search;
    reaching.minimumSimilarity = minimumSimilarity;
    RunPasses(s, reaching);
    if (!reaching.best.present) return {};
    search.floor = reaching.best.score;
  }
  if (const std::optional<double> likely = LikelyFloor(s, search)) {
    search.floor = search.floor ? std::max(*search.floor, *likely) : *likely;
  }
  RunPasses(s, search);

  const Best& best = search.best;
  if (!best.present || best.similarity < minimumSimilarity) return {};
  Candidate candidate;
  candidate.word = lexicon_->DisplayForm(std::u16string_view(best.key, best.keyLength));
  candidate.similarity = best.similarity;
  candidate.edits = best.edits;
  candidate.present = true;
  return candidate;
}

void TypoModel::RunPasses(std::u16string_view s, Search& search) const {
  const size_t n = s.size();
  // Same first letter, lengths within two.
  for (size_t length = n >= 2 ? n - 2 : 0; length <= n + 2; ++length) {
    ScoreEntries(lexicon_->ListByFirstLetter(s[0], length), length, kNoCap, 0.0f, search);
  }

  // Wrong first letter: a neighbour of it, followed by the second letter, a
  // neighbour of the second letter, or the third letter.
  std::u16string_view firstNeighbours = keyboard_.NeighbourKeys(s[0]);
  char16_t seconds[kMaxSearchLength + 8];
  size_t secondCount = 0;
  auto addSecond = [&](char16_t c) {
    if (std::find(seconds, seconds + secondCount, c) == seconds + secondCount &&
        secondCount < std::size(seconds)) {
      seconds[secondCount++] = c;
    }
  };
  addSecond(s[1]);
  for (char16_t c : keyboard_.NeighbourKeys(s[1])) addSecond(c);
  addSecond(s[2]);
  for (char16_t h : firstNeighbours) {
    for (size_t k = 0; k < secondCount; ++k) Probe(h, seconds[k], kNeighbourFirstLetterCap, search);
    if (std::find(seconds, seconds + secondCount, h) == seconds + secondCount) {
      Probe(h, h, kNeighbourFirstLetterCap, search);
    }
  }

  // Swapped first two letters.
  if (firstNeighbours.find(s[1]) == std::u16string_view::npos) {
    Probe(s[1], s[0], kSwappedFirstLettersCap, search);
  }

  // Extra first letter.
  const std::u16string_view withoutFirst = s.substr(1);
  if (search.firstLetterCountsKnown) {
    if (search.withoutFirstCount) ScoreCounted(withoutFirst, *search.withoutFirstCount, kNoCap, search);
  } else if (Limit(n - 1, kNoCap, search) >= EditCosts::kCheapestIndel) {  // a letter fewer
    ScoreListed(withoutFirst, kNoCap, search);
  }

  // Missing first letter: the keys listed, in keyboard order.
  char16_t extended[kMaxSearchLength + 2];
  std::copy(s.begin(), s.end(), extended + 1);
  const std::u16string_view withFirst(extended, n + 1);
  if (search.firstLetterCountsKnown && search.missedFirstCount <= search.missedFirst.size()) {
    for (size_t k = 0; k < search.missedFirstCount; ++k) {
      extended[0] = search.missedFirst[k].first;
      ScoreCounted(withFirst, search.missedFirst[k].second, kNoCap, search);
    }
  } else {
    // A key one letter longer costs at least one insertion. Unless its first
    // letter is the typed one, the first cell is also left by a substitution,
    // the first insertion, a deletion, or, for the typed second letter, the
    // first swap.
    const float limit = Limit(n + 1, kNoCap, search);
    for (char16_t k : allKeys_) {
      const float least = k == s[0]   ? EditCosts::kCheapestIndel
                          : k == s[1] ? EditCosts::kLeastSwappedFirstLetter
                                      : EditCosts::kLeastOtherFirstLetter;
      if (limit < least) continue;
      if (lexicon_->EntriesByFirstTwo(k, s[0], n + 1).empty()) continue;
      extended[0] = k;
      ScoreListed(withFirst, kNoCap, search);
    }
  }
}

}  // namespace tesselin
