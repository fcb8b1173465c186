// The learned-words list kept for changes one word at a time: the entries
// and the order that the list functions give, each found by its word in
// constant time, so that learning or taking back a word costs the same at
// any list size. Each entry keeps its place in the list as a number that
// rises along the list: a new entry gets a higher one than any before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/LearnedWords.h"
#include "common/Xxh3.h"

namespace tesselin {

class LearnedWordsTable {
 public:
  // An entry's count (0: there is none) and its place in the list.
  struct Entry {
    int32_t count = 0;
    uint32_t order = 0;
  };

  LearnedWordsTable() = default;
  // The entries of `list`, at places 0, 1, 2 ... in list order.
  explicit LearnedWordsTable(const LearnedWordsList& list);

  // AddLearnedWord and TakeBackLearnedWord on the table; the entry after.
  Entry Add(std::u16string_view word);
  Entry TakeBack(std::u16string_view word);
  // LearnedCount.
  int32_t Count(std::u16string_view word) const;

  // The list the table holds, in list order.
  LearnedWordsList List() const;
  size_t Size() const { return entries_.size(); }

 private:
  std::unordered_map<std::u16string, Entry, KeyedWordHash> entries_;
  uint32_t nextOrder_ = 0;
};

}  // namespace tesselin
