/*
 * Decides from the text before the caret whether a word was just finished, and uses that to learn
 * a kept word or to count an unknown one. Both paths compare the word remembered from an earlier
 * call with the current text, so the calls must follow the typing in order.
 */
#include "textservice/WordWatch.h"

#include "common/CharClass.h"

namespace tesselin {

bool StandsBeforeLastCharacter(std::u16string_view before, std::u16string_view word) {
  if (word.empty() || before.size() <= word.size()) return false;
  // Skips exactly one character at the end: for "the " and "the" it compares the three characters
  // from position 0.
  return before.substr(before.size() - 1 - word.size(), word.size()) == word;
}

bool FinishedBy(std::u16string_view before, std::u16string_view word) {
  // A digit after the word does not finish it.
  return StandsBeforeLastCharacter(before, word) && !IsDigit(before.back());
}

std::optional<std::u16string> WatchKeptWord(KeptWord& kept, std::u16string_view before,
                                            std::u16string_view decisionWord, bool& replace,
                                            bool& replaceIgnoringSentenceStart) {
  if (!kept.active) return std::nullopt;
  if (decisionWord == kept.word) {
    replace = false;
    replaceIgnoringSentenceStart = false;
    return std::nullopt;
  }
  // Moving on to a different non-empty word drops the kept word without learning it.
  const bool finished = decisionWord.empty() && FinishedBy(before, kept.word);
  std::optional<std::u16string> learn;
  if (finished && kept.learnOnFinish) learn = kept.word;
  kept.Clear();
  return learn;
}

FinishedWords::Outcome FinishedWords::CountTypedWord(std::u16string_view before,
                                                     std::u16string_view decisionWord,
                                                     bool decisionReplace,
                                                     const UnknownTest& isUnknownWord) {
  Outcome outcome;
  // Copied because the members are overwritten below, before the counting.
  const std::u16string previous = previousWord;
  const bool previousUnknown = previousWordUnknown;
  const bool ended = decisionWord.empty() && StandsBeforeLastCharacter(before, previous);
  const bool finished = ended && !IsDigit(before.back());

  if (trackFinishedWords && ended) outcome.recentWord = previous;

  previousWord = std::u16string(decisionWord);
  previousWordUnknown = !decisionWord.empty() && !decisionReplace && isUnknownWord(decisionWord);

  if (previousUnknown && finished) {
    // Asked again, since the word may have become known in the meantime; its count is then
    // dropped.
    if (isUnknownWord(previous)) {
      // Checked before the insertion, so the map can reach kMaxCountedWords + 1 entries before all
      // counts go at once.
      if (typedWordCounts_.size() > kMaxCountedWords) typedWordCounts_.clear();
      int32_t& count = typedWordCounts_[previous];
      ++count;
      if (count >= kTypedTimesToLearn) {
        // Ends the life of `count`, which must not be used after this.
        typedWordCounts_.erase(previous);
        outcome.learnWord = previous;
      }
    } else {
      typedWordCounts_.erase(previous);
    }
  }
  return outcome;
}

int32_t FinishedWords::TypedCount(const std::u16string& word) const {
  const auto found = typedWordCounts_.find(word);
  return found == typedWordCounts_.end() ? 0 : found->second;
}

}  // namespace tesselin
