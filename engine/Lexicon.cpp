#include "engine/Lexicon.h"

#include <algorithm>
#include <limits>

#include "engine/CharCase.h"

namespace tesselin {

namespace {

constexpr uint32_t kMaxCount = 0xFFFFFFFFu;

// One valid word-list line. `line` is its number among the valid lines, so
// sorting by it restores file order.
struct LineRecord {
  uint64_t prefix;  // first four code units of the lower-cased word, for quick ordering
  uint32_t offset;
  uint32_t length;
  uint32_t count;
  uint32_t line;
};

uint64_t PrefixKey(std::u16string_view word) {
  uint64_t key = 0;
  for (size_t i = 0; i < 4; ++i) key = key << 16 | (i < word.size() ? word[i] : 0);
  return key;
}

uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return b > kMaxCount - a ? kMaxCount : a + b; }

// Parses "word count..." lines; see Lexicon::Build for what is skipped.
std::vector<LineRecord> ParseLines(std::u16string_view text, std::u16string_view lower) {
  std::vector<LineRecord> records;
  records.reserve(text.size() / 8);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = text.substr(start, end - start);
    const size_t space = line.find(u' ');
    if (space != std::u16string_view::npos && space > 0 && space <= Lexicon::kMaxWordLength &&
        space + 1 < line.size() && line[space + 1] >= u'0' && line[space + 1] <= u'9') {
      uint32_t count = 0;
      for (size_t i = space + 1; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        const uint32_t digit = line[i] - u'0';
        count = count > (kMaxCount - digit) / 10 ? kMaxCount : count * 10 + digit;
      }
      const auto offset = static_cast<uint32_t>(start);
      records.push_back({PrefixKey(lower.substr(offset, space)), offset, static_cast<uint32_t>(space), count,
                         static_cast<uint32_t>(records.size())});
    }
    start = end + 1;
  }
  return records;
}

const std::vector<uint32_t>& NoEntries() {
  static const std::vector<uint32_t> empty;
  return empty;
}

uint32_t FirstLetterKey(char16_t ch, size_t length) {
  return static_cast<uint32_t>(ch) << 8 | static_cast<uint32_t>(length);
}

uint64_t FirstTwoKey(char16_t ch1, char16_t ch2, size_t length) {
  return static_cast<uint64_t>(ch1) << 32 | static_cast<uint64_t>(ch2) << 8 | static_cast<uint64_t>(length);
}

// Lower-cases a word into a fixed buffer, so that look-ups allocate nothing.
// False when the word is longer than any entry can be.
class LowerBuffer {
 public:
  bool Set(std::u16string_view word) {
    if (word.size() > Lexicon::kMaxWordLength) return false;
    for (size_t i = 0; i < word.size(); ++i) units_[i] = ToLower(word[i]);
    size_ = word.size();
    return true;
  }
  std::u16string_view View() const { return {units_, size_}; }

 private:
  char16_t units_[Lexicon::kMaxWordLength];
  size_t size_ = 0;
};

template <typename Map>
void ShrinkLists(Map& map) {
  for (auto& [key, list] : map) list.shrink_to_fit();
}

}  // namespace

// Build: lower-case the whole text once (offsets stay the same), parse the
// valid lines, order them by lower-cased word with file order kept among equal
// words, fold each run of equal words into one entry, then fill the indexes in
// order of each word's first line. A line is skipped when it has no space, the
// space comes first, nothing or a non-digit follows the space, or its word is
// longer than kMaxWordLength.
void Lexicon::Build(std::u16string_view text) {
  // Offsets are 32-bit; text beyond that cannot be addressed.
  if (text.size() >= std::numeric_limits<uint32_t>::max()) text = text.substr(0, kMaxCount - 1);
  const std::u16string lower = ToLower(text);
  const std::u16string_view lowerView = lower;

  std::vector<LineRecord> records = ParseLines(text, lowerView);
  std::sort(records.begin(), records.end(), [&](const LineRecord& a, const LineRecord& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.length > 4 || b.length > 4) {
      const int order = lowerView.substr(a.offset, a.length).compare(lowerView.substr(b.offset, b.length));
      if (order != 0) return order < 0;
    } else if (a.length != b.length) {
      return a.length < b.length;
    }
    return a.line < b.line;
  });

  std::u16string keyText;
  std::u16string displayText;
  std::u16string variantText;
  std::vector<LexiconEntry> entries;
  std::unordered_map<uint32_t, VariantSpan> casingVariants;
  keyText.reserve(records.size() * 8);
  entries.reserve(records.size());
  // The entry of every line that is its word's first line, by line number.
  std::vector<uint32_t> entryStartingAt(records.size(), kNotFound);
  uint64_t totalCount = 0;

  for (size_t runStart = 0; runStart < records.size();) {
    const LineRecord& first = records[runStart];
    const std::u16string_view key = lowerView.substr(first.offset, first.length);
    size_t runEnd = runStart + 1;
    while (runEnd < records.size() && records[runEnd].prefix == first.prefix &&
           records[runEnd].length == first.length &&
           lowerView.substr(records[runEnd].offset, first.length) == key) {
      ++runEnd;
    }
    uint32_t sum = 0;
    size_t preferred = runStart;
    for (size_t i = runStart; i < runEnd; ++i) {
      sum = SaturatingAdd(sum, records[i].count);
      if (records[i].count > records[preferred].count) preferred = i;
    }
    const auto entryNumber = static_cast<uint32_t>(entries.size());
    LexiconEntry entry;
    entry.keyOffset = static_cast<uint32_t>(keyText.size());
    entry.keyLength = first.length;
    entry.count = sum;
    entry.letterMask = LetterMask(key);
    const std::u16string_view spelling = text.substr(records[preferred].offset, first.length);
    if (spelling != key) {
      entry.displayOffset = static_cast<uint32_t>(displayText.size());
      displayText.append(spelling);
    }
    keyText.append(key);
    if (runEnd - runStart >= 2) {
      casingVariants.emplace(entryNumber, VariantSpan{static_cast<uint32_t>(variantText.size()),
                                                      static_cast<uint32_t>(runEnd - runStart)});
      for (size_t i = runStart; i < runEnd; ++i) variantText.append(text.substr(records[i].offset, first.length));
    }
    entries.push_back(entry);
    entryStartingAt[first.line] = entryNumber;
    totalCount += sum;
    runStart = runEnd;
  }

  std::unordered_map<uint32_t, std::vector<uint32_t>> firstLetterIndex;
  std::unordered_map<uint64_t, std::vector<uint32_t>> twoLetterIndex;
  firstLetterIndex.reserve(1024);
  twoLetterIndex.reserve(16384);
  for (const uint32_t entryNumber : entryStartingAt) {
    if (entryNumber == kNotFound) continue;
    const LexiconEntry& entry = entries[entryNumber];
    const std::u16string_view key(keyText.data() + entry.keyOffset, entry.keyLength);
    firstLetterIndex[FirstLetterKey(key[0], key.size())].push_back(entryNumber);
    if (key.size() >= 2) twoLetterIndex[FirstTwoKey(key[0], key[1], key.size())].push_back(entryNumber);
  }
  ShrinkLists(firstLetterIndex);
  ShrinkLists(twoLetterIndex);
  entries.shrink_to_fit();
  keyText.shrink_to_fit();
  displayText.shrink_to_fit();

  keyText_ = std::move(keyText);
  displayText_ = std::move(displayText);
  entries_ = std::move(entries);
  totalCount_ = totalCount;
  firstLetterIndex_ = std::move(firstLetterIndex);
  twoLetterIndex_ = std::move(twoLetterIndex);
  casingVariants_ = std::move(casingVariants);
  variantText_ = std::move(variantText);
}

uint32_t Lexicon::Find(std::u16string_view lowerWord) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), lowerWord,
                                   [&](const LexiconEntry& entry, std::u16string_view word) {
                                     return std::u16string_view(keyText_.data() + entry.keyOffset, entry.keyLength) <
                                            word;
                                   });
  if (it == entries_.end() || std::u16string_view(keyText_.data() + it->keyOffset, it->keyLength) != lowerWord) {
    return kNotFound;
  }
  return static_cast<uint32_t>(it - entries_.begin());
}

bool Lexicon::Contains(std::u16string_view word) const {
  LowerBuffer lower;
  return lower.Set(word) && Find(lower.View()) != kNotFound;
}

uint32_t Lexicon::Count(std::u16string_view word) const {
  LowerBuffer lower;
  if (!lower.Set(word)) return 0;
  const uint32_t found = Find(lower.View());
  return found == kNotFound ? 0 : entries_[found].count;
}

bool Lexicon::ExactCase(std::u16string_view word) const {
  LowerBuffer lower;
  if (!lower.Set(word)) return false;
  const uint32_t found = Find(lower.View());
  if (found == kNotFound) return false;
  const LexiconEntry& entry = entries_[found];
  const std::u16string_view preferred =
      entry.displayOffset == LexiconEntry::kNoDisplay
          ? std::u16string_view(keyText_.data() + entry.keyOffset, entry.keyLength)
          : std::u16string_view(displayText_.data() + entry.displayOffset, entry.keyLength);
  if (word == preferred) return true;
  const auto variants = casingVariants_.find(found);
  if (variants == casingVariants_.end()) return false;
  for (uint32_t i = 0; i < variants->second.count; ++i) {
    const size_t offset = variants->second.offset + static_cast<size_t>(i) * entry.keyLength;
    if (word == std::u16string_view(variantText_.data() + offset, entry.keyLength)) return true;
  }
  return false;
}

std::u16string Lexicon::DisplayForm(std::u16string_view lowerWord) const {
  const uint32_t found = Find(lowerWord);
  if (found == kNotFound || entries_[found].displayOffset == LexiconEntry::kNoDisplay) {
    return std::u16string(lowerWord);
  }
  const LexiconEntry& entry = entries_[found];
  return std::u16string(displayText_.data() + entry.displayOffset, entry.keyLength);
}

std::vector<std::pair<std::u16string, uint32_t>> Lexicon::CompletionsByPrefix(std::u16string_view prefix,
                                                                              size_t n) const {
  std::vector<std::pair<std::u16string, uint32_t>> result;
  LowerBuffer lower;
  if (n == 0 || !lower.Set(prefix)) return result;
  const std::u16string_view low = lower.View();
  const auto begin = std::lower_bound(entries_.begin(), entries_.end(), low,
                                      [&](const LexiconEntry& entry, std::u16string_view word) {
                                        return std::u16string_view(keyText_.data() + entry.keyOffset,
                                                                   entry.keyLength) < word;
                                      });
  // Kept entries by descending count; a newcomer goes after every kept entry
  // whose count is at least its own, so on ties the earlier key stays first.
  std::vector<const LexiconEntry*> kept;
  for (auto it = begin; it != entries_.end(); ++it) {
    const std::u16string_view key(keyText_.data() + it->keyOffset, it->keyLength);
    if (key.substr(0, low.size()) != low) break;
    const auto at = std::upper_bound(kept.begin(), kept.end(), it->count,
                                     [](uint32_t count, const LexiconEntry* k) { return count > k->count; });
    if (static_cast<size_t>(at - kept.begin()) >= n) continue;
    kept.insert(at, &*it);
    if (kept.size() > n) kept.pop_back();
  }
  result.reserve(kept.size());
  for (const LexiconEntry* entry : kept) {
    result.emplace_back(std::u16string(keyText_.data() + entry->keyOffset, entry->keyLength), entry->count);
  }
  return result;
}

const std::vector<uint32_t>& Lexicon::EntriesByFirstLetter(char16_t ch, size_t length) const {
  if (length > kMaxWordLength) return NoEntries();
  const auto it = firstLetterIndex_.find(FirstLetterKey(ToLower(ch), length));
  return it == firstLetterIndex_.end() ? NoEntries() : it->second;
}

const std::vector<uint32_t>& Lexicon::EntriesByFirstTwo(char16_t ch1, char16_t ch2, size_t length) const {
  if (length > kMaxWordLength) return NoEntries();
  const auto it = twoLetterIndex_.find(FirstTwoKey(ToLower(ch1), ToLower(ch2), length));
  return it == twoLetterIndex_.end() ? NoEntries() : it->second;
}

std::u16string_view Lexicon::KeyOf(uint32_t entryNumber) const {
  if (entryNumber >= entries_.size()) return {};
  const LexiconEntry& entry = entries_[entryNumber];
  return {keyText_.data() + entry.keyOffset, entry.keyLength};
}

uint32_t Lexicon::CountOf(uint32_t entryNumber) const {
  return entryNumber < entries_.size() ? entries_[entryNumber].count : 0;
}

uint32_t Lexicon::LetterMaskOf(uint32_t entryNumber) const {
  return entryNumber < entries_.size() ? entries_[entryNumber].letterMask : 0;
}

namespace {

// Heap bytes of a node-based hash map: its buckets and one node per element
// (the element plus the node's link and the allocator's header).
template <typename Map>
size_t HashMapBytes(const Map& map) {
  constexpr size_t kNodeOverhead = sizeof(void*) + 16;
  return map.bucket_count() * sizeof(void*) + map.size() * (sizeof(typename Map::value_type) + kNodeOverhead);
}

}  // namespace

size_t Lexicon::TextBytes() const {
  return (keyText_.capacity() + displayText_.capacity() + variantText_.capacity()) * sizeof(char16_t);
}

size_t Lexicon::TableBytes() const {
  size_t bytes = entries_.capacity() * sizeof(LexiconEntry);
  bytes += HashMapBytes(firstLetterIndex_) + HashMapBytes(twoLetterIndex_) + HashMapBytes(casingVariants_);
  for (const auto& [key, list] : firstLetterIndex_) bytes += list.capacity() * sizeof(uint32_t);
  for (const auto& [key, list] : twoLetterIndex_) bytes += list.capacity() * sizeof(uint32_t);
  return bytes;
}

}  // namespace tesselin
