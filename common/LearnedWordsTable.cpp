/*
 * Keeps word counts in a hash map whose entries carry rising order numbers, so a change to one
 * word needs no scan and only List pays for a sort.
 */
#include "common/LearnedWordsTable.h"

#include <algorithm>
#include <vector>

namespace tesselin {

LearnedWordsTable::LearnedWordsTable(const LearnedWordsList& list) {
  entries_.reserve(list.size());
  // Words go in unchanged while the look-ups straighten theirs, so the list must already hold
  // straight apostrophes.
  for (const LearnedEntry& entry : list) entries_[entry.word] = {entry.count, nextOrder_++};
}

LearnedWordsTable::Entry LearnedWordsTable::Add(std::u16string_view word) {
  const auto [it, added] = entries_.try_emplace(StraightenApostrophes(word), Entry{0, nextOrder_});
  if (added) ++nextOrder_;
  ++it->second.count;
  return it->second;
}

LearnedWordsTable::Entry LearnedWordsTable::TakeBack(std::u16string_view word) {
  const auto it = entries_.find(StraightenApostrophes(word));
  if (it == entries_.end()) return {};
  if (--it->second.count >= 1) return it->second;
  // The place is copied before the erase invalidates the iterator; a word at place 3 that is added
  // again later goes to the end.
  const Entry gone{0, it->second.order};
  entries_.erase(it);
  return gone;
}

int32_t LearnedWordsTable::Count(std::u16string_view word) const {
  const auto it = entries_.find(StraightenApostrophes(word));
  return it == entries_.end() ? 0 : it->second.count;
}

LearnedWordsList LearnedWordsTable::List() const {
  std::vector<std::pair<uint32_t, const std::pair<const std::u16string, Entry>*>> byOrder;
  byOrder.reserve(entries_.size());
  // Pointers spare copying the words during the sort and stay valid because the map is not changed
  // here.
  for (const auto& entry : entries_) byOrder.emplace_back(entry.second.order, &entry);
  std::sort(byOrder.begin(), byOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  LearnedWordsList list;
  list.reserve(byOrder.size());
  for (const auto& [order, entry] : byOrder) list.push_back({entry->first, entry->second.count});
  return list;
}

}  // namespace tesselin
