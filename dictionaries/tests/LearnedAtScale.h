// Both engines of a loaded folder holding a long learned-words list, and the
// changes the text service makes to them when a key learns a word or takes
// one back: for the benchmarks of learning at scale, natively and under Wine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/LearnedWords.h"
#include "common/LearnedWordsTable.h"
#include "common/tests/LearnedWordsSampleFile.h"
#include "engine/CorrectionEngine.h"

namespace tesselin {

class LearnedAtScale {
 public:
  // `words` distinct words, each kept twice, installed in both engines.
  LearnedAtScale(CorrectionEngine& english, CorrectionEngine& german, size_t words)
      : english_(english), german_(german), list_(ParseLearnedWords(LearnedWordsSampleFile(2 * words))) {
    table_ = LearnedWordsTable(list_);
    Rebuild();
  }

  size_t Size() const { return table_.Size(); }

  // A new typed word learned: kept twice at once, as the text service does.
  // Its first letter changes from word to word, so that the words land all
  // over the tables, not only at their end.
  void Learn(size_t n) {
    std::u16string word = {static_cast<char16_t>(u'a' + n * 7 % 26), u'z'};
    for (size_t i = n + 1; i > 0; i /= 26) word += static_cast<char16_t>(u'a' + i % 26);
    table_.Add(word);
    Change(word, table_.Add(word));
  }

  // The n-th word of the installed list taken back once (so it falls
  // below the learned count).
  void Unlearn(size_t n) {
    const std::u16string& word = list_[n % list_.size()].word;
    Change(word, table_.TakeBack(word));
  }

  // Both learned lexicons made anew from the whole list, as every learned
  // word used to cost.
  void Rebuild() {
    std::vector<LearnedWord> words;
    words.reserve(list_.size());
    for (const LearnedEntry& entry : list_) words.push_back({entry.word, entry.count});
    english_.InstallLearnedWords(words);
    german_.InstallLearnedWords(words);
  }

 private:
  void Change(const std::u16string& word, LearnedWordsTable::Entry entry) {
    english_.SetLearnedWord(word, entry.count, entry.order);
    german_.SetLearnedWord(word, entry.count, entry.order);
  }

  CorrectionEngine& english_;
  CorrectionEngine& german_;
  LearnedWordsList list_;
  LearnedWordsTable table_;
};

}  // namespace tesselin
