// Building a lexicon from a word-list text: the fallback when no image of
// the dictionary can be used, and the way images are made.
#include "engine/Lexicon.h"

#include <algorithm>
#include <bit>
#include <span>
#include <utility>

#include "engine/CharCase.h"
#include "engine/LexiconKeys.h"
#include "engine/LexiconStorage.h"
#include "engine/SpanMap.h"

namespace tesselin {

namespace {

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

}  // namespace

// Build: parse the valid lines, order them by lower-cased word with file order
// kept among equal words (the words are lower-cased on the fly, so offsets into
// the text stay valid), fold each run of equal words into one entry, then lay
// out the indexes in order of each word's first line. A line is skipped when it
// has no space, the space comes first, nothing or a non-digit follows the
// space, or its word is longer than kMaxWordLength.
void Lexicon::Build(std::u16string_view text) { Build(text, {}); }

void Lexicon::Build(std::u16string_view text, std::span<const uint32_t> lineOrders) {
  // Offsets are 32-bit; text beyond that cannot be addressed.
  if (text.size() >= kMaxCount) text = text.substr(0, kMaxCount - 1);
  const char16_t* units = text.data();

  ParsedLines parsed = ParseLines(text);
  // Editable: one order for each valid line.
  const bool editable = !lineOrders.empty() && lineOrders.size() == parsed.records.size();
  std::vector<uint32_t> entryOrders;
  if (editable) entryOrders.reserve(parsed.records.size());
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
    if (editable) entryOrders.push_back(lineOrders[first.line]);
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
  entryOrders.shrink_to_fit();
  casingVariants.shrink_to_fit();
  keyText.shrink_to_fit();
  displayText.shrink_to_fit();
  variantText.shrink_to_fit();

  auto owned = std::make_shared<LexiconStorage>();
  owned->keyText = std::move(keyText);
  owned->displayText = std::move(displayText);
  owned->entries = std::move(entries);
  owned->totalCount = totalCount;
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
  owned->entryOrders = std::move(entryOrders);
  tables_ = owned->View();
  storage_ = std::move(owned);
  mapped_ = false;
}

}  // namespace tesselin
