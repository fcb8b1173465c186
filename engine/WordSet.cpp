#include "engine/WordSet.h"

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

void ContractionMap::Build(std::u16string_view text) {
  decltype(map_) map;
  ForEachLine(text, [&](std::u16string_view line) {
    size_t pos = 0;
    const std::u16string_view key = NextToken(line, pos);
    const std::u16string_view replacement = NextToken(line, pos);
    if (replacement.empty()) return;  // fewer than two tokens
    map.try_emplace(ToLower(key), replacement);  // the first line with a key wins
  });
  map_ = std::move(map);
}

const std::u16string* ContractionMap::Find(std::u16string_view lowerKey) const {
  const auto it = map_.find(lowerKey);
  return it == map_.end() ? nullptr : &it->second;
}

}  // namespace tesselin
