#include "engine/Lexicon.h"

#include <algorithm>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/CharCase.h"
#include "engine/LexiconKeys.h"

namespace tesselin {

namespace {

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

}  // namespace

bool Lexicon::Adopt(const Tables& tables, std::shared_ptr<const void> storage) {
  if (!Consistent(tables)) return false;
  storage_ = std::move(storage);
  mapped_ = true;
  tables_ = tables;
  return true;
}

// What the look-ups rely on without checking, and where each is checked here:
// - Key, KeyOf, Find and every binary search: each entry's key lies within
//   the key text and is 1 to kMaxWordLength units long (the entries pass).
// - DisplayForm, ExactCase: a display form, when there is one, lies within
//   the display text with the key's length (the entries pass).
// - KeyOf, CountOf, LetterMaskOf, PrefetchEntry and PrefetchKey check the
//   entry number themselves; the typo search reads the entries that the index
//   lists name: every listed entry number is below the entry count.
// - ListAt and the typo search's sweeps: the letter masks and count widths
//   run parallel to the index lists (their sizes), the repeat masks cover no
//   more than the lists (ListAt checks a list against their size).
// - The typo search's pruning keeps one value per count width, 0 to
//   kMaxCountWidth, and tests sixteen widths at once by their top bits:
//   every count width is at most kMaxCountWidth (the widths pass).
// - Both indexes' Find: the slot count is 0 or a power of two of at least 2
//   slots that the shift names, and a slot is free, so that a probe stays in
//   the table and ends (SpanMapView::WellFormed); every span of a used slot
//   lies within the index lists (spansFit).
// - ExactCase: the casing-variant runs name entries in rising order, their
//   offsets rise and stay within the variant text, and each run holds whole
//   spellings of its key's length (the runs pass).
// - LowerBound, LowerBoundIn, NarrowByUnit, CompletionsByPrefix: one search
//   sample and one block maximum per kSampleStep entries, and for each first
//   unit below 256 a rising sample number no larger than the sample count.
// Neither order nor agreement between tables is checked (keys sorted, masks
// and widths those of the listed entries, counts summed): a crafted image
// may give other answers, but no look-up reads or writes outside its tables.
// That the bytes are the ones written is the checksum's concern.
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
  uint8_t widest = 0;
  for (const uint8_t width : t.indexCountWidths) widest = std::max(widest, width);
  if (widest > kMaxCountWidth) return false;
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
