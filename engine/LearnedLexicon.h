// An engine's learned lexicon: the lexicon built from the user's learned
// words, and what keeping it in step with the list one word at a time
// needs, so that learning a word costs the same at any list size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Xxh3.h"
#include "engine/Lexicon.h"
#include "engine/WordSet.h"

namespace tesselin {

// One entry of the user's learned-words list: apostrophes already U+0027,
// count = how often the user kept the word.
struct LearnedWord {
  std::u16string word;
  int32_t count = 0;
};

class LearnedLexicon {
 public:
  // Every learned word with the count it has in the lexicon.
  static constexpr uint32_t kLearnedCount = 10000;

  const Lexicon& Words() const { return words_; }

  // The lexicon of a whole list: each word kept twice or more that `main`
  // does not already spell this way (unless it is a contraction's key), as
  // a line of count kLearnedCount, in list order. The list's entries stand
  // at places 0, 1, 2 ... for the changes that follow.
  void Build(const std::vector<LearnedWord>& list, const Lexicon& main, const ContractionMap& contractions);

  // The list's entry of `word` now has `count` (0: it is gone) and stands
  // at `order` (higher than every entry before it in the list): the lexicon
  // becomes the one Build makes of the changed list, without a build.
  void Set(std::u16string_view word, int32_t count, uint32_t order, const Lexicon& main,
           const ContractionMap& contractions);

 private:
  struct Spelling {
    uint32_t order = 0;
    std::u16string word;
  };

  static bool Kept(std::u16string_view word, int32_t count, const Lexicon& main, const ContractionMap& contractions);
  // The spellings the lexicon holds for `key`, in list order.
  std::vector<Spelling> SpellingsOf(const std::u16string& key) const;

  Lexicon words_;
  // For the keys of two or more spellings (a few), their spellings in list
  // order; a key of one spelling is its entry, at the entry's order.
  std::unordered_map<std::u16string, std::vector<Spelling>, KeyedWordHash> variants_;
};

}  // namespace tesselin
