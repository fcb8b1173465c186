// Completions of the word being typed, the user's learned words, and whether a
// word is unknown everywhere.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"

namespace tesselin {

namespace {

// Finds the longer words to offer for what is being typed, and tells whether a word is listed
// nowhere. CompletionList collects entries from the main lexicon, merges in the learned ones and
// may finally swap the two left. The learned words are read through learnedLexicon_, a reference
// bound to learned_, so installing a list changes what these methods answer.
constexpr size_t kCompletionsShown = 2;
// One more than shown, as the typed word itself may come back and is erased: two offers can still
// remain.
constexpr size_t kCompletionsAsked = 3;

void EraseWord(std::vector<CompletionEntry>& entries, std::u16string_view lowerWord) {
  std::erase_if(entries,
                [lowerWord](const CompletionEntry& entry) { return ToLower(entry.word) == lowerWord; });
}

}  // namespace

uint32_t CorrectionEngine::WordFrequency(std::u16string_view word) const {
  const uint32_t count = mainLexicon_.Count(word);
  // The two counts are never added: the learned one serves only when the main lexicon has none.
  if (count == 0 && !learnedLexicon_.Empty()) return learnedLexicon_.Count(word);
  return count;
}

uint32_t CorrectionEngine::BestCompletionCount(std::u16string_view low) const {
  return Lists().BestCompletionCount(low);
}

std::vector<CompletionEntry> CorrectionEngine::CompletionList(std::u16string_view typed) const {
  const std::u16string low = ToLower(typed);
  std::vector<CompletionEntry> entries;
  for (auto& [key, count] : mainLexicon_.CompletionsByPrefix(typed, kCompletionsAsked)) {
    entries.push_back({mainLexicon_.DisplayForm(key), static_cast<float>(count)});
  }
  EraseWord(entries, low);
  if (entries.size() > kCompletionsShown) entries.resize(kCompletionsShown);

  if (!learnedLexicon_.Empty()) {
    for (auto& [key, count] : learnedLexicon_.CompletionsByPrefix(typed, kCompletionsAsked)) {
      if (key == low) continue;
      // A learned word replaces the main entry of the same word, so it is offered once, with its
      // learned weight and casing.
      EraseWord(entries, key);
      entries.push_back({learnedLexicon_.DisplayForm(key), static_cast<float>(count)});
    }
    // Stable, so that at equal weight a main word stays ahead of a learned one.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CompletionEntry& a, const CompletionEntry& b) { return a.weight > b.weight; });
    if (entries.size() > kCompletionsShown) entries.resize(kCompletionsShown);
  }

  // A shorter word that is nearly as frequent is the likelier completion.
  if (entries.size() == 2 && entries[1].word.size() < entries[0].word.size()) {
    const std::u16string first = ToLower(entries[0].word);
    const std::u16string second = ToLower(entries[1].word);
    if (first.starts_with(second)) {
      const double a = WordFrequency(first);
      const double b = WordFrequency(second);
      // With "houses" at 1000 and "house" at 700, 700 reaches 600 and "house" moves to the front;
      // at 500 the order stays.
      if (b >= 0.6 * a) std::swap(entries[0], entries[1]);
    }
  }
  return entries;
}

LearnedLexicon LearnedLexiconMaker::Make(const std::vector<LearnedWord>& list) const {
  LearnedLexicon lexicon;
  lexicon.Build(list, main_, contractions_);
  return lexicon;
}

void CorrectionEngine::InstallLearnedWords(const std::vector<LearnedWord>& list) {
  learned_.Build(list, mainLexicon_, contractions_);
}

bool CorrectionEngine::IsUnknownWord(std::u16string_view word) const {
  // Both ends must be letters, so an apostrophe passes only inside the word.
  if (word.size() <= 2 || !IsAlphabetic(word.front()) || !IsAlphabetic(word.back())) return false;
  if (!std::all_of(word.begin(), word.end(),
                   [](char16_t ch) { return IsAlphabetic(ch) || IsApostrophe(ch); })) {
    return false;
  }
  std::u16string low = ToLower(word);
  std::replace_if(low.begin(), low.end(), IsApostrophe, u'\'');

  if (mainLexicon_.Contains(low) || namesLexicon_.Contains(low) || abbreviations_.Contains(low)) {
    return false;
  }
  if (!learnedLexicon_.Empty() && learnedLexicon_.Contains(low)) return false;
  // With a threshold of 1000, a partner count of 999 still leaves the word unknown. A negative
  // threshold would turn into a huge unsigned number and make nearly every word unknown; raised to
  // 0, it makes none so.
  if (partner_ != nullptr) return partner_->Count(low) < static_cast<uint32_t>(std::max(partnerThreshold_, 0));
  return true;
}

// Unlike IsUnknownWord, this does not ask the partner and leaves case and apostrophes to the
// caller.
bool CorrectionEngine::ListsOwn(std::u16string_view low) const {
  if (mainLexicon_.Contains(low) || namesLexicon_.Contains(low) || abbreviations_.Contains(low)) return true;
  return !learnedLexicon_.Empty() && learnedLexicon_.Contains(low);
}

}  // namespace tesselin
