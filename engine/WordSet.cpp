#include "engine/WordSet.h"

#include <algorithm>
#include <vector>

#include "engine/CharCase.h"

namespace tesselin {

namespace {

// White space of the list files: space, tab, CR, LF, vertical tab, form feed.
bool IsSpace(char16_t ch) { return ch == u' ' || (ch >= 0x09 && ch <= 0x0D); }

// Calls emit(line) for every LF-separated line, the last one without LF too.
template <typename Emit>
void ForEachLine(std::u16string_view text, Emit emit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    emit(text.substr(start, end - start));
    start = end + 1;
  }
}

std::u16string_view NextToken(std::u16string_view line, size_t& pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  const size_t start = pos;
  while (pos < line.size() && !IsSpace(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace

void WordSet::Build(std::u16string_view text) {
  decltype(items_) items;
  ForEachLine(text, [&](std::u16string_view line) {
    line = line.substr(0, line.find(u'#'));
    while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
    while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
    if (!line.empty()) items.insert(ToLower(line));
  });
  items_ = std::move(items);
}

bool WordSet::Contains(std::u16string_view lowerWord) const { return items_.find(lowerWord) != items_.end(); }

void ContractionMap::Build(std::u16string_view fileText) {
  struct Pair {
    std::u16string key;
    std::u16string_view replacement;
  };
  std::vector<Pair> pairs;
  ForEachLine(fileText, [&](std::u16string_view line) {
    size_t pos = 0;
    const std::u16string_view key = NextToken(line, pos);
    const std::u16string_view replacement = NextToken(line, pos);
    if (replacement.empty()) return;  // fewer than two tokens
    pairs.push_back({ToLower(key), replacement});
  });
  // Stable, so that of equal keys the first line's stays first and is kept.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
  pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key == b.key; }),
              pairs.end());

  struct Owned {
    std::u16string text;
    std::vector<Entry> entries;
  };
  auto owned = std::make_shared<Owned>();
  owned->entries.reserve(pairs.size());
  for (const Pair& pair : pairs) {
    // A list file is far below 4 Gi units; stop rather than wrap if not.
    if (owned->text.size() + pair.key.size() + pair.replacement.size() > UINT32_MAX) break;
    owned->entries.push_back({static_cast<uint32_t>(owned->text.size()), static_cast<uint32_t>(pair.key.size()),
                              static_cast<uint32_t>(pair.replacement.size())});
    owned->text += pair.key;
    owned->text += pair.replacement;
  }
  tables_ = {owned->text, owned->entries};
  storage_ = std::move(owned);
}

// Order is not checked: entries out of order give other answers but read
// nothing outside the text, and an image's checksum catches changed bytes.
// Find relies on each entry's key and replacement lying within the text
// (checked here) and on nothing else: entries out of order give other
// answers, never a read outside.
bool ContractionMap::Adopt(const Tables& tables, std::shared_ptr<const void> storage) {
  const uint64_t units = tables.text.size();
  for (const Entry& entry : tables.entries) {
    const uint64_t end = uint64_t{entry.offset} + entry.keyLength + entry.replacementLength;
    if (end > units || entry.replacementLength == 0) return false;
  }
  tables_ = tables;
  storage_ = std::move(storage);
  return true;
}

std::optional<std::u16string_view> ContractionMap::Find(std::u16string_view lowerKey) const {
  const auto it = std::lower_bound(tables_.entries.begin(), tables_.entries.end(), lowerKey,
                                   [this](const Entry& entry, std::u16string_view key) { return KeyOf(entry) < key; });
  if (it == tables_.entries.end() || KeyOf(*it) != lowerKey) return std::nullopt;
  return tables_.text.substr(it->offset + it->keyLength, it->replacementLength);
}

}  // namespace tesselin
