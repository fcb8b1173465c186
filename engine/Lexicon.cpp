#include "engine/Lexicon.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/CharCase.h"

namespace tesselin {

namespace {

constexpr uint32_t kMaxCount = 0xFFFFFFFFu;
constexpr size_t kPrefixUnits = 8;

// One valid word-list line. `line` is its number among the valid lines, so
// ordering by it restores file order.
struct LineRecord {
  // The first eight lower-cased code units, for ordering without a look at the
  // text (zero beyond the word's end).
  uint64_t prefix;
  uint64_t prefix2;
  uint32_t offset;
  uint16_t length;
  uint16_t lowerCased;  // the word as written has no capital: it equals its key
  uint32_t count;
  uint32_t line;
};

// What the indexes need of a word, filed under the number of its first line.
struct IndexItem {
  uint32_t entry = 0xFFFFFFFFu;
  uint32_t length = 0;
  char16_t first = 0;
  char16_t second = 0;
};

// Four code units packed into 64 bits so that comparing the numbers compares
// the units in order; zero beyond the end of the text.
uint64_t PackUnits(const char16_t* units, size_t length) {
  uint64_t key = 0;
  for (size_t i = 0; i < 4; ++i) key = key << 16 | (i < length ? units[i] : 0);
  return key;
}

uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return b > kMaxCount - a ? kMaxCount : a + b; }

// The valid lines' records, grouped by the lower-cased first unit of their
// word (in unit order) and in file order within each group.
struct ParsedLines {
  std::vector<LineRecord> records;
  std::vector<std::pair<uint32_t, uint32_t>> groups;  // [begin, end) in records
  size_t wordUnits = 0;                               // summed length of all words
};

// Parses "word count..." lines; see Lexicon::Build for what is skipped. Each
// record goes straight to its first unit's group, so the groups can be sorted
// one by one, each small enough to stay in cache.
ParsedLines ParseLines(std::u16string_view text) {
  const char16_t* const begin = text.data();
  const char16_t* const end = begin + text.size();

  // Room for every line in its group; lines that prove invalid leave holes.
  std::vector<uint32_t> next(0x10000 + 1, 0);
  if (begin < end) ++next[ToLower(*begin)];
  for (const char16_t* p = begin; p + 1 < end; ++p) {
    if (*p == u'\n') ++next[ToLower(p[1])];
  }
  uint32_t total = 0;
  for (uint32_t& slot : next) total += std::exchange(slot, total);
  std::vector<uint32_t> groupStart(next);

  ParsedLines out;
  out.records.resize(total);
  uint32_t lineNumber = 0;
  for (const char16_t* line = begin; line < end;) {
    // One pass over the word: its length, its lower-cased prefix, its case.
    char16_t lowered[kPrefixUnits] = {};
    bool lowerCased = true;
    const char16_t* p = line;
    for (; p < end && *p != u' ' && *p != u'\n'; ++p) {
      const char16_t ch = ToLower(*p);
      lowerCased &= ch == *p;
      const auto i = static_cast<size_t>(p - line);
      if (i < kPrefixUnits) lowered[i] = ch;
    }
    const auto length = static_cast<size_t>(p - line);
    if (p < end && *p == u' ' && length > 0 && length <= Lexicon::kMaxWordLength && p + 1 < end &&
        p[1] >= u'0' && p[1] <= u'9') {
      uint32_t count = 0;
      for (++p; p < end && *p >= u'0' && *p <= u'9'; ++p) {
        const uint32_t digit = *p - u'0';
        count = count > (kMaxCount - digit) / 10 ? kMaxCount : count * 10 + digit;
      }
      out.records[next[lowered[0]]++] = {PackUnits(lowered, 4), PackUnits(lowered + 4, 4),
                                         static_cast<uint32_t>(line - begin), static_cast<uint16_t>(length),
                                         lowerCased, count, lineNumber++};
      out.wordUnits += length;
    }
    while (p < end && *p != u'\n') ++p;
    line = p + 1;
  }

  // Close the holes, group by group.
  uint32_t kept = 0;
  for (size_t unit = 0; unit < 0x10000; ++unit) {
    const uint32_t from = groupStart[unit];
    const uint32_t size = next[unit] - from;
    if (size == 0) continue;
    if (from != kept) {
      std::copy(out.records.begin() + from, out.records.begin() + from + size, out.records.begin() + kept);
    }
    out.groups.emplace_back(kept, kept + size);
    kept += size;
  }
  out.records.resize(kept);
  return out;
}

// Splits a group of records with one first unit by their second unit (a
// counting sort), so that the comparison sort runs on small pieces.
class SecondUnitSplitter {
 public:
  template <typename SortPiece>
  void Split(std::vector<LineRecord>& records, uint32_t from, uint32_t to, SortPiece sortPiece) {
    constexpr uint32_t kWorthSplitting = 64;
    if (to - from < kWorthSplitting) {
      sortPiece(from, to);
      return;
    }
    for (uint32_t i = from; i < to; ++i) {
      const char16_t unit = SecondUnit(records[i]);
      if (counts_[unit]++ == 0) units_.push_back(unit);
    }
    std::sort(units_.begin(), units_.end());
    uint32_t start = 0;
    for (const char16_t unit : units_) start += std::exchange(counts_[unit], start);
    scratch_.resize(to - from);
    for (uint32_t i = from; i < to; ++i) scratch_[counts_[SecondUnit(records[i])]++] = records[i];
    std::copy(scratch_.begin(), scratch_.end(), records.begin() + from);
    uint32_t begin = from;
    for (const char16_t unit : units_) {
      const uint32_t end = from + counts_[unit];  // each count now ends its piece
      sortPiece(begin, end);
      begin = end;
      counts_[unit] = 0;
    }
    units_.clear();
  }

 private:
  static char16_t SecondUnit(const LineRecord& record) { return static_cast<char16_t>(record.prefix >> 32); }

  std::vector<uint32_t> counts_ = std::vector<uint32_t>(0x10000, 0);
  std::vector<char16_t> units_;
  std::vector<LineRecord> scratch_;
};

void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

char16_t PrefixUnit(const LineRecord& record, size_t i) {
  const uint64_t bits = i < 4 ? record.prefix : record.prefix2;
  return static_cast<char16_t>(bits >> (16 * (3 - i % 4)));
}

// Code-unit order of the lower-cased words of two records whose prefixes are
// equal (so their first units, up to eight, are known to agree).
int CompareLowered(const char16_t* text, const LineRecord& a, const LineRecord& b) {
  const size_t common = std::min(a.length, b.length);
  for (size_t i = std::min(common, kPrefixUnits); i < common; ++i) {
    const char16_t x = ToLower(text[a.offset + i]);
    const char16_t y = ToLower(text[b.offset + i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

uint32_t FirstLetterKey(char16_t ch, size_t length) {
  return static_cast<uint32_t>(ch) << 8 | static_cast<uint32_t>(length);
}

uint64_t FirstTwoKey(char16_t ch1, char16_t ch2, size_t length) {
  return static_cast<uint64_t>(ch1) << 32 | static_cast<uint64_t>(ch2) << 8 | static_cast<uint64_t>(length);
}

// Lays out both indexes in `lists`, first-letter lists first, every list in
// the order of `items`: count the entries per key, give each key its span,
// then fill the spans.
void BuildIndexes(const std::vector<IndexItem>& items, SpanMap<uint32_t>& firstLetter,
                  SpanMap<uint64_t>& firstTwo, std::vector<uint32_t>& lists) {
  for (const IndexItem& item : items) {
    if (item.entry == 0xFFFFFFFFu) continue;
    ++firstLetter[FirstLetterKey(item.first, item.length)].count;
    if (item.length >= 2) ++firstTwo[FirstTwoKey(item.first, item.second, item.length)].count;
  }
  uint32_t next = 0;
  const auto place = [&next](auto, auto& span) {
    span.offset = next;
    next += span.count;
    span.count = 0;  // counts up again while filling
  };
  firstLetter.ForEach(place);
  firstTwo.ForEach(place);
  lists.resize(next);
  for (const IndexItem& item : items) {
    if (item.entry == 0xFFFFFFFFu) continue;
    auto& span = firstLetter[FirstLetterKey(item.first, item.length)];
    lists[span.offset + span.count++] = item.entry;
    if (item.length >= 2) {
      auto& two = firstTwo[FirstTwoKey(item.first, item.second, item.length)];
      lists[two.offset + two.count++] = item.entry;
    }
  }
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

// A built lexicon's own storage, which its views point into.
struct OwnedTables {
  std::u16string keyText;
  std::u16string displayText;
  std::vector<LexiconEntry> entries;
  SpanMap<uint32_t> firstLetterIndex;
  SpanMap<uint64_t> twoLetterIndex;
  std::vector<uint32_t> indexLists;
  std::vector<uint32_t> indexLetterMasks;
  std::vector<uint8_t> indexCountWidths;
  std::vector<uint32_t> indexRepeatMasks;
  std::vector<Lexicon::VariantRun> casingVariants;
  std::u16string variantText;
  std::vector<Lexicon::KeySample> searchSamples;
  std::vector<uint32_t> samplesByFirstUnit;
  std::vector<uint32_t> blockMaxCounts;
};

}  // namespace

// Build: parse the valid lines, order them by lower-cased word with file order
// kept among equal words (the words are lower-cased on the fly, so offsets into
// the text stay valid), fold each run of equal words into one entry, then lay
// out the indexes in order of each word's first line. A line is skipped when it
// has no space, the space comes first, nothing or a non-digit follows the
// space, or its word is longer than kMaxWordLength.
void Lexicon::Build(std::u16string_view text) {
  // Offsets are 32-bit; text beyond that cannot be addressed.
  if (text.size() >= kMaxCount) text = text.substr(0, kMaxCount - 1);
  const char16_t* units = text.data();

  ParsedLines parsed = ParseLines(text);
  std::vector<LineRecord>& records = parsed.records;
  const size_t wordUnits = parsed.wordUnits;
  const auto byWordThenLine = [units](const LineRecord& a, const LineRecord& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    if (a.length > kPrefixUnits || b.length > kPrefixUnits || a.length != b.length) {
      const int order = CompareLowered(units, a, b);
      if (order != 0) return order < 0;
    }
    return a.line < b.line;
  };
  SecondUnitSplitter splitter;
  for (const auto& [from, to] : parsed.groups) {
    splitter.Split(records, from, to, [&](uint32_t begin, uint32_t end) {
      // The built dictionaries are written in lexicon order: checking costs
      // one comparison a line, sorting them again many.
      const auto first = records.begin() + begin;
      const auto last = records.begin() + end;
      if (!std::is_sorted(first, last, byWordThenLine)) std::sort(first, last, byWordThenLine);
    });
  }

  std::u16string keyText;
  std::u16string displayText;
  std::u16string variantText;
  std::vector<LexiconEntry> entries;
  std::vector<VariantRun> casingVariants;
  keyText.reserve(wordUnits);
  entries.reserve(records.size());
  std::vector<IndexItem> itemAtLine(records.size());
  std::vector<uint32_t> entryRepeats;
  entryRepeats.reserve(records.size());
  uint64_t totalCount = 0;

  // After sorting, the lines are visited in no order of the text, so the text
  // is read only where the records do not already tell: the units of a long
  // word beyond its prefix, and spellings with capitals. Those are fetched a
  // few records ahead, to keep the memory latency out of the loop.
  constexpr size_t kFetchAhead = 16;
  size_t fetched = 0;
  for (size_t runStart = 0; runStart < records.size();) {
    for (; fetched < records.size() && fetched < runStart + kFetchAhead; ++fetched) {
      if (records[fetched].length > kPrefixUnits || !records[fetched].lowerCased) {
        Prefetch(units + records[fetched].offset);
      }
    }
    const LineRecord& first = records[runStart];
    const uint32_t length = first.length;
    LexiconEntry entry;
    entry.keyOffset = static_cast<uint32_t>(keyText.size());
    entry.keyLength = length;
    keyText.resize(keyText.size() + length);
    char16_t* keyOut = keyText.data() + entry.keyOffset;
    const uint32_t fromPrefix = std::min<uint32_t>(length, kPrefixUnits);
    for (uint32_t i = 0; i < fromPrefix; ++i) keyOut[i] = PrefixUnit(first, i);
    for (uint32_t i = fromPrefix; i < length; ++i) keyOut[i] = ToLower(units[first.offset + i]);
    uint32_t repeats = 0;
    for (uint32_t i = 0; i < length; ++i) {
      const uint32_t bit = 1u << LetterIndex(keyOut[i]);
      repeats |= entry.letterMask & bit;
      entry.letterMask |= bit;
    }
    entryRepeats.push_back(repeats);
    const std::u16string_view key(keyText.data() + entry.keyOffset, length);

    size_t runEnd = runStart + 1;
    uint32_t sum = first.count;
    size_t preferred = runStart;
    for (; runEnd < records.size(); ++runEnd) {
      const LineRecord& next = records[runEnd];
      if (next.prefix != first.prefix || next.prefix2 != first.prefix2 || next.length != length ||
          CompareLowered(units, first, next) != 0) {
        break;
      }
      sum = SaturatingAdd(sum, next.count);
      if (next.count > records[preferred].count) preferred = runEnd;
    }
    entry.count = sum;
    if (!records[preferred].lowerCased) {
      entry.displayOffset = static_cast<uint32_t>(displayText.size());
      displayText.append(text.substr(records[preferred].offset, length));
    }
    const auto entryNumber = static_cast<uint32_t>(entries.size());
    if (runEnd - runStart >= 2) {
      casingVariants.push_back({entryNumber, static_cast<uint32_t>(variantText.size())});
      for (size_t i = runStart; i < runEnd; ++i) {
        variantText.append(records[i].lowerCased ? key : text.substr(records[i].offset, length));
      }
    }
    itemAtLine[first.line] = {entryNumber, length, key[0], length >= 2 ? key[1] : u'\0'};
    entries.push_back(entry);
    totalCount += sum;
    runStart = runEnd;
  }
  records = {};

  SpanMap<uint32_t> firstLetterIndex;
  SpanMap<uint64_t> twoLetterIndex;
  std::vector<uint32_t> indexLists;
  BuildIndexes(itemAtLine, firstLetterIndex, twoLetterIndex, indexLists);
  itemAtLine = {};
  std::vector<uint32_t> indexLetterMasks(indexLists.size());
  std::vector<uint8_t> indexCountWidths(indexLists.size());
  for (size_t slot = 0; slot < indexLists.size(); ++slot) {
    const LexiconEntry& listed = entries[indexLists[slot]];
    indexLetterMasks[slot] = listed.letterMask;
    indexCountWidths[slot] = static_cast<uint8_t>(std::bit_width(listed.count));
  }
  // Every entry is in one first-letter list, and those lists come first.
  std::vector<uint32_t> indexRepeatMasks(std::min(entries.size(), indexLists.size()));
  for (size_t slot = 0; slot < indexRepeatMasks.size(); ++slot) indexRepeatMasks[slot] = entryRepeats[indexLists[slot]];
  entryRepeats = {};

  std::vector<KeySample> searchSamples;
  searchSamples.reserve(entries.size() / kSampleStep + 1);
  for (size_t i = 0; i < entries.size(); i += kSampleStep) {
    searchSamples.push_back(SampleOf({keyText.data() + entries[i].keyOffset, entries[i].keyLength}));
  }

  std::vector<uint32_t> samplesByFirstUnit(257);
  for (uint32_t unit = 0, sample = 0; unit <= 256; ++unit) {
    while (sample < searchSamples.size() && (searchSamples[sample].high >> 48) < unit) ++sample;
    samplesByFirstUnit[unit] = sample;
  }

  std::vector<uint32_t> blockMaxCounts((entries.size() + kSampleStep - 1) / kSampleStep, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint32_t& blockMax = blockMaxCounts[i / kSampleStep];
    blockMax = std::max(blockMax, entries[i].count);
  }

  entries.shrink_to_fit();
  casingVariants.shrink_to_fit();
  keyText.shrink_to_fit();
  displayText.shrink_to_fit();
  variantText.shrink_to_fit();

  auto owned = std::make_shared<OwnedTables>();
  owned->keyText = std::move(keyText);
  owned->displayText = std::move(displayText);
  owned->entries = std::move(entries);
  owned->firstLetterIndex = std::move(firstLetterIndex);
  owned->twoLetterIndex = std::move(twoLetterIndex);
  owned->indexLists = std::move(indexLists);
  owned->indexLetterMasks = std::move(indexLetterMasks);
  owned->indexCountWidths = std::move(indexCountWidths);
  owned->indexRepeatMasks = std::move(indexRepeatMasks);
  owned->searchSamples = std::move(searchSamples);
  owned->samplesByFirstUnit = std::move(samplesByFirstUnit);
  owned->blockMaxCounts = std::move(blockMaxCounts);
  owned->casingVariants = std::move(casingVariants);
  owned->variantText = std::move(variantText);

  Tables tables;
  tables.keyText = owned->keyText;
  tables.displayText = owned->displayText;
  tables.entries = owned->entries;
  tables.totalCount = totalCount;
  tables.firstLetterIndex = owned->firstLetterIndex.View();
  tables.twoLetterIndex = owned->twoLetterIndex.View();
  tables.indexLists = owned->indexLists;
  tables.indexLetterMasks = owned->indexLetterMasks;
  tables.indexCountWidths = owned->indexCountWidths;
  tables.indexRepeatMasks = owned->indexRepeatMasks;
  tables.casingVariants = owned->casingVariants;
  tables.variantText = owned->variantText;
  tables.searchSamples = owned->searchSamples;
  tables.samplesByFirstUnit = owned->samplesByFirstUnit;
  tables.blockMaxCounts = owned->blockMaxCounts;
  storage_ = std::move(owned);
  mapped_ = false;
  tables_ = tables;
}

bool Lexicon::Adopt(const Tables& tables, std::shared_ptr<const void> storage) {
  if (!Consistent(tables)) return false;
  storage_ = std::move(storage);
  mapped_ = true;
  tables_ = tables;
  return true;
}

// What every look-up relies on without checking: each key, display form and
// spelling run lies within its text, every listed entry number and index
// span within its table, the parallel tables have their sizes, the index
// probes end, and the samples cover the entries. Order is not checked: a
// table of stored bytes that is out of order gives other answers but reads
// nothing outside, and the image's checksum is what catches changed bytes.
bool Lexicon::Consistent(const Tables& t) {
  const size_t entryCount = t.entries.size();
  if (entryCount >= kNotFound || t.keyText.size() >= kMaxCount || t.indexLists.size() >= kMaxCount) return false;
  // The two long passes accumulate their verdict without a branch per
  // element, so that checking costs little more than reading the tables.
  const uint64_t keyUnits = t.keyText.size();
  const uint64_t displayUnits = t.displayText.size();
  bool outside = false;
  for (const LexiconEntry& entry : t.entries) {
    const uint64_t keyEnd = uint64_t{entry.keyOffset} + entry.keyLength;
    const uint64_t displayEnd = uint64_t{entry.displayOffset} + entry.keyLength;
    outside |= (entry.keyLength - 1u >= kMaxWordLength) | (keyEnd > keyUnits) |
               ((entry.displayOffset != LexiconEntry::kNoDisplay) & (displayEnd > displayUnits));
  }
  uint32_t highestListed = 0;
  for (const uint32_t listed : t.indexLists) highestListed = std::max(highestListed, listed);
  if (outside || (!t.indexLists.empty() && highestListed >= entryCount)) return false;
  if (t.indexLetterMasks.size() != t.indexLists.size() || t.indexCountWidths.size() != t.indexLists.size() ||
      t.indexRepeatMasks.size() > t.indexLists.size()) {
    return false;
  }
  const auto spansFit = [&t](const auto& index) {
    if (!index.WellFormed()) return false;
    for (const auto& slot : index.Slots()) {
      if (slot.key == std::remove_cvref_t<decltype(slot)>::kFree) continue;
      if (slot.span.offset > t.indexLists.size() || slot.span.count > t.indexLists.size() - slot.span.offset) {
        return false;
      }
    }
    return true;
  };
  if (!spansFit(t.firstLetterIndex) || !spansFit(t.twoLetterIndex)) return false;
  uint32_t previousOffset = 0;
  for (size_t i = 0; i < t.casingVariants.size(); ++i) {
    const VariantRun& run = t.casingVariants[i];
    if (run.entry >= entryCount || run.offset < previousOffset || run.offset > t.variantText.size()) return false;
    if (i > 0 && run.entry <= t.casingVariants[i - 1].entry) return false;
    const size_t end = i + 1 < t.casingVariants.size() ? t.casingVariants[i + 1].offset : t.variantText.size();
    if (end < run.offset || (end - run.offset) % t.entries[run.entry].keyLength != 0) return false;
    previousOffset = run.offset;
  }
  const size_t blocks = (entryCount + kSampleStep - 1) / kSampleStep;
  if (t.searchSamples.size() != blocks || t.blockMaxCounts.size() != blocks) return false;
  if (t.samplesByFirstUnit.size() != 257) return false;
  for (size_t unit = 0; unit < t.samplesByFirstUnit.size(); ++unit) {
    if (t.samplesByFirstUnit[unit] > blocks || (unit > 0 && t.samplesByFirstUnit[unit] < t.samplesByFirstUnit[unit - 1])) {
      return false;
    }
  }
  return true;
}

Lexicon::KeySample Lexicon::SampleOf(std::u16string_view word) {
  return {PackUnits(word.data(), word.size()), word.size() > 4 ? PackUnits(word.data() + 4, word.size() - 4) : 0};
}

// The samples narrow the search to the blocks of entries whose sampled prefix
// can hold the word, so the binary search over the entries and the key text
// touches a few neighbouring cache lines instead of one far line per step.
uint32_t Lexicon::LowerBound(std::u16string_view lowerWord) const {
  // Samples of a smaller first unit are less than the word's, of a greater one greater.
  auto first = tables_.searchSamples.begin();
  auto last = tables_.searchSamples.end();
  if (!lowerWord.empty() && lowerWord[0] < 256 && !tables_.samplesByFirstUnit.empty()) {
    first = tables_.searchSamples.begin() + tables_.samplesByFirstUnit[lowerWord[0]];
    last = tables_.searchSamples.begin() + tables_.samplesByFirstUnit[lowerWord[0] + 1u];
  }
  const auto [below, above] = std::equal_range(first, last, SampleOf(lowerWord));
  // A sample less than the word's is a key less than the word; one greater
  // is a key greater than the word.
  const size_t from = below == tables_.searchSamples.begin() ? 0 : (below - tables_.searchSamples.begin() - 1) * kSampleStep;
  const size_t to = std::min(tables_.entries.size(), static_cast<size_t>(above - tables_.searchSamples.begin()) * kSampleStep);
  const auto it = std::lower_bound(tables_.entries.begin() + from, tables_.entries.begin() + to, lowerWord,
                                   [this](const LexiconEntry& entry, std::u16string_view word) {
                                     return Key(entry) < word;
                                   });
  return static_cast<uint32_t>(it - tables_.entries.begin());
}

uint32_t Lexicon::Find(std::u16string_view lowerWord) const {
  const uint32_t at = LowerBound(lowerWord);
  return at < tables_.entries.size() && Key(tables_.entries[at]) == lowerWord ? at : kNotFound;
}

bool Lexicon::Contains(std::u16string_view word) const {
  LowerBuffer lower;
  return lower.Set(word) && Find(lower.View()) != kNotFound;
}

uint32_t Lexicon::Count(std::u16string_view word) const {
  LowerBuffer lower;
  if (!lower.Set(word)) return 0;
  const uint32_t found = Find(lower.View());
  return found == kNotFound ? 0 : tables_.entries[found].count;
}

std::optional<uint32_t> Lexicon::ListedCount(std::u16string_view word) const {
  LowerBuffer lower;
  if (!lower.Set(word)) return std::nullopt;
  const uint32_t found = Find(lower.View());
  if (found == kNotFound) return std::nullopt;
  return tables_.entries[found].count;
}

Lexicon::EntryRange Lexicon::NarrowByUnit(EntryRange within, size_t position, char16_t unit) const {
  // Keys that end at `position` sort first, then the keys by their unit there.
  const auto unitAt = [&](uint32_t i) {
    const LexiconEntry& entry = tables_.entries[i];
    return position < entry.keyLength ? static_cast<int32_t>(tables_.keyText[entry.keyOffset + position]) : -1;
  };
  // The samples hold the first eight units of every kSampleStep-th key (zero
  // where it has ended): within them each bound is found to a block of
  // entries without a look at the entries or the key text.
  const auto sampledUnitAt = [&](size_t k) {
    const KeySample& sample = tables_.searchSamples[k];
    const uint64_t packed = position < 4 ? sample.high >> (16 * (3 - position)) : sample.low >> (16 * (7 - position));
    const auto value = static_cast<int32_t>(packed & 0xFFFFu);
    return value == 0 ? -1 : value;
  };
  const auto target = static_cast<int32_t>(unit);
  const uint32_t end = std::min<uint32_t>(within.end, static_cast<uint32_t>(tables_.entries.size()));
  // The first entry of [from, end) whose unit is not below `target`, or above it.
  const auto partition = [&](uint32_t from, bool above) {
    const auto before = [&](int32_t value) { return above ? value <= target : value < target; };
    uint32_t low = from;
    uint32_t high = end;
    if (position < 8 && target > 0 && low < high) {
      size_t first = (low + kSampleStep - 1) / kSampleStep;
      size_t last = (high - 1) / kSampleStep + 1;
      // Samples [first, last) are entries of the range; the first of them not
      // before the target bounds the answer from above, the one before it
      // from below.
      while (first < last) {
        const size_t mid = first + (last - first) / 2;
        if (before(sampledUnitAt(mid))) {
          low = std::max<uint32_t>(low, static_cast<uint32_t>(mid * kSampleStep + 1));
          first = mid + 1;
        } else {
          high = std::min<uint32_t>(high, static_cast<uint32_t>(mid * kSampleStep));
          last = mid;
        }
      }
    }
    while (low < high) {
      const uint32_t mid = low + (high - low) / 2;
      if (before(unitAt(mid))) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  };
  const uint32_t begin = partition(within.begin, false);
  return {begin, partition(begin, true)};
}

uint32_t Lexicon::LowerBoundIn(EntryRange range, std::u16string_view lowerWord) const {
  // As LowerBound: the range's samples narrow the search to a block or two
  // of entries at either end.
  uint32_t low = range.begin;
  uint32_t high = range.end;
  const auto firstSample = tables_.searchSamples.begin() + (low + kSampleStep - 1) / kSampleStep;
  const auto lastSample = tables_.searchSamples.begin() + (high - 1) / kSampleStep + 1;
  if (firstSample < lastSample) {
    const auto [below, above] = std::equal_range(firstSample, lastSample, SampleOf(lowerWord));
    if (below > firstSample) low = static_cast<uint32_t>((below - 1 - tables_.searchSamples.begin()) * kSampleStep + 1);
    if (above < lastSample) high = static_cast<uint32_t>((above - tables_.searchSamples.begin()) * kSampleStep);
  }
  const auto it = std::lower_bound(tables_.entries.begin() + low, tables_.entries.begin() + high, lowerWord,
                                   [this](const LexiconEntry& entry, std::u16string_view word) {
                                     return Key(entry) < word;
                                   });
  return static_cast<uint32_t>(it - tables_.entries.begin());
}

std::optional<uint32_t> Lexicon::ListedCountIn(EntryRange range, std::u16string_view word) const {
  LowerBuffer lower;
  if (range.Empty() || range.end > tables_.entries.size() || !lower.Set(word)) return std::nullopt;
  const std::u16string_view low = lower.View();
  const uint32_t at = LowerBoundIn(range, low);
  if (at == range.end || Key(tables_.entries[at]) != low) return std::nullopt;
  return tables_.entries[at].count;
}

std::optional<uint32_t> Lexicon::ListedCountInList(const IndexList& list, std::u16string_view word) const {
  LowerBuffer lower;
  if (list.entries.empty() || !lower.Set(word)) return std::nullopt;
  const std::u16string_view low = lower.View();
  const uint32_t mask = LetterMask(low);
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.letterMasks[i] == mask && KeyOf(list.entries[i]) == low) return CountOf(list.entries[i]);
  }
  return std::nullopt;
}

size_t Lexicon::LongestKeyPrefix(std::u16string_view lowerWord) const {
  // In key order the keys that share most with the word sit right beside
  // the place where it would go.
  const uint32_t at = LowerBound(lowerWord);
  const auto shared = [lowerWord](std::u16string_view key) {
    const auto [a, b] = std::mismatch(lowerWord.begin(), lowerWord.end(), key.begin(), key.end());
    return static_cast<size_t>(a - lowerWord.begin());
  };
  size_t longest = at < tables_.entries.size() ? shared(Key(tables_.entries[at])) : 0;
  if (at > 0) longest = std::max(longest, shared(Key(tables_.entries[at - 1])));
  return longest;
}

bool Lexicon::ExactCase(std::u16string_view word) const {
  LowerBuffer lower;
  if (!lower.Set(word)) return false;
  const uint32_t found = Find(lower.View());
  if (found == kNotFound) return false;
  const LexiconEntry& entry = tables_.entries[found];
  const std::u16string_view preferred =
      entry.displayOffset == LexiconEntry::kNoDisplay
          ? Key(entry)
          : std::u16string_view(tables_.displayText.data() + entry.displayOffset, entry.keyLength);
  if (word == preferred) return true;
  const auto run = std::lower_bound(tables_.casingVariants.begin(), tables_.casingVariants.end(), found,
                                    [](const VariantRun& r, uint32_t entryNumber) { return r.entry < entryNumber; });
  if (run == tables_.casingVariants.end() || run->entry != found) return false;
  const size_t end = run + 1 == tables_.casingVariants.end() ? tables_.variantText.size() : run[1].offset;
  for (size_t offset = run->offset; offset < end; offset += entry.keyLength) {
    if (word == std::u16string_view(tables_.variantText.data() + offset, entry.keyLength)) return true;
  }
  return false;
}

std::u16string Lexicon::DisplayForm(std::u16string_view lowerWord) const {
  const uint32_t found = Find(lowerWord);
  if (found == kNotFound || tables_.entries[found].displayOffset == LexiconEntry::kNoDisplay) {
    return std::u16string(lowerWord);
  }
  const LexiconEntry& entry = tables_.entries[found];
  return std::u16string(tables_.displayText.data() + entry.displayOffset, entry.keyLength);
}

std::vector<std::pair<std::u16string, uint32_t>> Lexicon::CompletionsByPrefix(std::u16string_view prefix,
                                                                              size_t n) const {
  std::vector<std::pair<std::u16string, uint32_t>> result;
  LowerBuffer lower;
  if (n == 0 || !lower.Set(prefix)) return result;
  const std::u16string_view low = lower.View();
  // The keys that begin with the prefix form one run from its lower bound.
  // Its end is found by galloping, so a short run costs a few neighbouring
  // comparisons and a long one a binary search.
  const size_t begin = LowerBound(low);
  const auto hasPrefix = [&](size_t i) { return Key(tables_.entries[i]).starts_with(low); };
  size_t known = begin;  // every entry before this one has the prefix
  size_t probe = begin;
  for (size_t step = 1; probe < tables_.entries.size() && hasPrefix(probe); step *= 2) {
    known = probe + 1;
    probe = begin + step;
  }
  size_t end = std::min(probe, tables_.entries.size());
  while (known < end) {
    const size_t mid = known + (end - known) / 2;
    if (hasPrefix(mid)) {
      known = mid + 1;
    } else {
      end = mid;
    }
  }
  // Kept entries by descending count; a newcomer goes after every kept entry
  // whose count is at least its own, so on ties the earlier key stays first.
  std::vector<uint32_t> kept;
  for (size_t i = begin; i < end; ++i) {
    // A whole block whose highest count is no more than the last kept one
    // changes nothing: each of its entries would be passed over below.
    if (i % kSampleStep == 0 && i + kSampleStep <= end && kept.size() == n &&
        tables_.blockMaxCounts[i / kSampleStep] <= tables_.entries[kept.back()].count) {
      i += kSampleStep - 1;
      continue;
    }
    const uint32_t count = tables_.entries[i].count;
    if (kept.size() == n && count <= tables_.entries[kept.back()].count) continue;
    const auto at = std::upper_bound(kept.begin(), kept.end(), count,
                                     [this](uint32_t c, uint32_t k) { return c > tables_.entries[k].count; });
    kept.insert(at, static_cast<uint32_t>(i));
    if (kept.size() > n) kept.pop_back();
  }
  result.reserve(kept.size());
  for (const uint32_t k : kept) result.emplace_back(Key(tables_.entries[k]), tables_.entries[k].count);
  return result;
}

std::span<const uint32_t> Lexicon::EntriesByFirstLetter(char16_t ch, size_t length) const {
  if (length > kMaxWordLength) return {};
  const auto* span = tables_.firstLetterIndex.Find(FirstLetterKey(ToLower(ch), length));
  return span == nullptr ? std::span<const uint32_t>() : std::span(tables_.indexLists).subspan(span->offset, span->count);
}

std::span<const uint32_t> Lexicon::EntriesByFirstTwo(char16_t ch1, char16_t ch2, size_t length) const {
  if (length > kMaxWordLength) return {};
  const auto* span = tables_.twoLetterIndex.Find(FirstTwoKey(ToLower(ch1), ToLower(ch2), length));
  return span == nullptr ? std::span<const uint32_t>() : std::span(tables_.indexLists).subspan(span->offset, span->count);
}

Lexicon::IndexList Lexicon::ListAt(uint32_t offset, uint32_t count) const {
  return {std::span(tables_.indexLists).subspan(offset, count), tables_.indexLetterMasks.data() + offset,
          tables_.indexCountWidths.data() + offset,
          offset + count <= tables_.indexRepeatMasks.size() ? tables_.indexRepeatMasks.data() + offset : nullptr};
}

Lexicon::IndexList Lexicon::ListByFirstLetter(char16_t ch, size_t length) const {
  if (length > kMaxWordLength) return {};
  const auto* span = tables_.firstLetterIndex.Find(FirstLetterKey(ToLower(ch), length));
  return span == nullptr ? IndexList() : ListAt(span->offset, span->count);
}

Lexicon::IndexList Lexicon::ListByFirstTwo(char16_t ch1, char16_t ch2, size_t length) const {
  if (length > kMaxWordLength) return {};
  const auto* span = tables_.twoLetterIndex.Find(FirstTwoKey(ToLower(ch1), ToLower(ch2), length));
  return span == nullptr ? IndexList() : ListAt(span->offset, span->count);
}

size_t Lexicon::TextBytes() const {
  if (mapped_) return 0;
  return (tables_.keyText.size() + tables_.displayText.size() + tables_.variantText.size()) * sizeof(char16_t);
}

size_t Lexicon::TableBytes() const {
  if (mapped_) return 0;
  return tables_.entries.size_bytes() + tables_.indexLists.size_bytes() + tables_.indexLetterMasks.size_bytes() +
         tables_.indexCountWidths.size_bytes() + tables_.indexRepeatMasks.size_bytes() + tables_.searchSamples.size_bytes() +
         tables_.samplesByFirstUnit.size_bytes() + tables_.blockMaxCounts.size_bytes() + tables_.casingVariants.size_bytes() +
         tables_.firstLetterIndex.Slots().size_bytes() + tables_.twoLetterIndex.Slots().size_bytes();
}

}  // namespace tesselin
