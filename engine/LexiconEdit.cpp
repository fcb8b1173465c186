// Editing a built lexicon one word at a time. An edit removes the word's
// entry and puts in the one its lines make now, keeping every table as Build
// lays it out: entries in key order, each index list in the order of its
// words' first lines, the samples and block maxima of the entries' positions.
// Each step moves or renumbers a table once (memory moves and plain passes),
// so an edit costs a fraction of a millisecond at a hundred thousand words
// where a build costs many.
#include <algorithm>
#include <bit>
#include <memory>

#include "engine/CharCase.h"
#include "engine/Lexicon.h"
#include "engine/LexiconKeys.h"
#include "engine/LexiconStorage.h"

namespace tesselin {

namespace {

template <typename T, typename Value>
void InsertAt(std::vector<T>& table, size_t at, Value value) {
  table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), static_cast<T>(value));
}

template <typename T>
void EraseAt(std::vector<T>& table, size_t at) {
  table.erase(table.begin() + static_cast<std::ptrdiff_t>(at));
}

// Every span but `kept` that starts after `slot` (or at it, with
// `atSlotToo`) moves by `by`.
void ShiftSpans(LexiconStorage& s, const SpanMapSpan* kept, size_t slot, int by, bool atSlotToo) {
  const auto shift = [&](auto, SpanMapSpan& span) {
    if (&span == kept) return;
    if (span.offset > slot || (atSlotToo && span.offset == slot)) span.offset += static_cast<uint32_t>(by);
  };
  s.firstLetterIndex.ForEach(shift);
  s.twoLetterIndex.ForEach(shift);
}

// Removes entry `entryNumber` from the index list `span`; `firstLetters`
// for the first-letter lists, which have repeat masks.
void Unlist(LexiconStorage& s, SpanMapSpan& span, uint32_t entryNumber, bool firstLetters) {
  // The list is in the order of its entries' first lines, and no two
  // entries share a first line.
  const auto begin = s.indexLists.begin() + span.offset;
  const auto end = begin + span.count;
  const uint32_t order = s.entryOrders[entryNumber];
  const auto at = std::lower_bound(begin, end, order,
                                   [&s](uint32_t listed, uint32_t o) { return s.entryOrders[listed] < o; });
  if (at == end || *at != entryNumber) return;
  const auto slot = static_cast<size_t>(at - s.indexLists.begin());
  EraseAt(s.indexLists, slot);
  EraseAt(s.indexLetterMasks, slot);
  EraseAt(s.indexCountWidths, slot);
  if (firstLetters) EraseAt(s.indexRepeatMasks, slot);
  --span.count;
  ShiftSpans(s, &span, slot, -1, false);
}

// Puts entry `entryNumber` into the index list `span` by its first line's order.
void List(LexiconStorage& s, SpanMapSpan& span, uint32_t entryNumber, bool firstLetters, uint32_t repeats) {
  const uint32_t order = s.entryOrders[entryNumber];
  const auto begin = s.indexLists.begin() + span.offset;
  const auto at = std::upper_bound(begin, begin + span.count, order,
                                   [&s](uint32_t o, uint32_t listed) { return o < s.entryOrders[listed]; });
  const auto slot = static_cast<size_t>(at - s.indexLists.begin());
  const LexiconEntry& entry = s.entries[entryNumber];
  InsertAt(s.indexLists, slot, entryNumber);
  InsertAt(s.indexLetterMasks, slot, entry.letterMask);
  InsertAt(s.indexCountWidths, slot, std::bit_width(entry.count));
  if (firstLetters) InsertAt(s.indexRepeatMasks, slot, repeats);
  ++span.count;
  ShiftSpans(s, &span, slot, 1, true);
}

// The span of `key` in `index`; a new or empty one starts at `freshOffset`.
// An empty list's offset means nothing: the others' shifts may have moved
// it inside one of them.
template <typename Key>
SpanMapSpan& SpanOf(SpanMap<Key>& index, Key key, uint32_t freshOffset) {
  SpanMapSpan& span = index[key];
  if (span.count == 0) span.offset = freshOffset;
  return span;
}

// The key and display texts again without the units no entry uses.
void CompactTexts(LexiconStorage& s) {
  std::u16string keys;
  std::u16string displays;
  keys.reserve(s.keyText.size() - std::min(s.keyText.size(), s.unusedTextUnits));
  for (LexiconEntry& entry : s.entries) {
    const uint32_t keyOffset = static_cast<uint32_t>(keys.size());
    keys.append(s.keyText, entry.keyOffset, entry.keyLength);
    entry.keyOffset = keyOffset;
    if (entry.displayOffset != LexiconEntry::kNoDisplay) {
      const uint32_t displayOffset = static_cast<uint32_t>(displays.size());
      displays.append(s.displayText, entry.displayOffset, entry.keyLength);
      entry.displayOffset = displayOffset;
    }
  }
  s.keyText = std::move(keys);
  s.displayText = std::move(displays);
  s.unusedTextUnits = 0;
}

bool LineKept(const Lexicon::Line& line, std::u16string_view key) {
  if (line.spelling.size() != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char16_t unit = line.spelling[i];
    if (unit == u' ' || unit == u'\n' || ToLower(unit) != key[i]) return false;
  }
  return true;
}

}  // namespace

LexiconStorage* Lexicon::Own() const {
  // Built storage is the lexicon's own, and only shared read-only with its
  // copies until OwnTablesAlone parts them.
  return mapped_ ? nullptr : static_cast<LexiconStorage*>(const_cast<void*>(storage_.get()));
}

bool Lexicon::MakeEditable(std::vector<uint32_t> orders) {
  if (mapped_) return false;
  if (Own() == nullptr) Build({});
  if (orders.size() != Own()->entries.size()) return false;
  OwnTablesAlone();
  Own()->entryOrders = std::move(orders);
  return true;
}

bool Lexicon::Editable() const {
  const LexiconStorage* own = Own();
  return own != nullptr && own->entryOrders.size() == own->entries.size();
}

std::optional<uint32_t> Lexicon::EntryOrder(std::u16string_view key) const {
  if (!Editable()) return std::nullopt;
  const uint32_t found = Find(key);
  if (found == kNotFound) return std::nullopt;
  return Own()->entryOrders[found];
}

bool Lexicon::SetEntry(std::u16string_view key, std::span<const Line> lines, uint32_t order) {
  if (!Editable() || key.empty() || key.size() > kMaxWordLength) return false;
  for (const Line& line : lines) {
    if (!LineKept(line, key)) return false;
  }
  OwnTablesAlone();
  const uint32_t at = LowerBound(key);
  if (at < tables_.entries.size() && Key(tables_.entries[at]) == key) RemoveEntry(at);
  if (!lines.empty()) InsertEntry(at, key, lines, order);
  RenewSamples(at);
  return true;
}

// Copies of a lexicon share its tables: the first edit after a copy gives
// this one tables of its own.
void Lexicon::OwnTablesAlone() {
  if (storage_.use_count() == 1) return;
  auto alone = std::make_shared<LexiconStorage>(*Own());
  tables_ = alone->View();
  storage_ = std::move(alone);
}

void Lexicon::RemoveEntry(uint32_t entryNumber) {
  LexiconStorage& s = *Own();
  const LexiconEntry entry = s.entries[entryNumber];
  const char16_t* key = s.keyText.data() + entry.keyOffset;
  Unlist(s, s.firstLetterIndex[FirstLetterKey(key[0], entry.keyLength)], entryNumber, true);
  if (entry.keyLength >= 2) Unlist(s, s.twoLetterIndex[FirstTwoKey(key[0], key[1], entry.keyLength)], entryNumber, false);
  for (uint32_t& listed : s.indexLists) listed -= listed > entryNumber ? 1u : 0u;

  const auto run = std::lower_bound(s.casingVariants.begin(), s.casingVariants.end(), entryNumber,
                                    [](const VariantRun& r, uint32_t e) { return r.entry < e; });
  if (run != s.casingVariants.end() && run->entry == entryNumber) {
    const size_t from = run->offset;
    const size_t to = run + 1 == s.casingVariants.end() ? s.variantText.size() : run[1].offset;
    s.variantText.erase(from, to - from);
    const auto next = s.casingVariants.erase(run);
    for (auto later = next; later != s.casingVariants.end(); ++later) later->offset -= static_cast<uint32_t>(to - from);
  }
  for (VariantRun& r : s.casingVariants) r.entry -= r.entry > entryNumber ? 1u : 0u;

  EraseAt(s.entries, entryNumber);
  EraseAt(s.entryOrders, entryNumber);
  s.totalCount -= entry.count;
  s.unusedTextUnits += entry.keyLength * (entry.displayOffset == LexiconEntry::kNoDisplay ? 1u : 2u);
  if (s.unusedTextUnits > 64 && s.unusedTextUnits * 2 > s.keyText.size() + s.displayText.size()) CompactTexts(s);
}

void Lexicon::InsertEntry(uint32_t entryNumber, std::u16string_view key, std::span<const Line> lines, uint32_t order) {
  LexiconStorage& s = *Own();
  // As Build folds a run of lines: the counts summed (saturating), the
  // spelling of the highest count (the first on ties) preferred.
  LexiconEntry entry;
  entry.keyOffset = static_cast<uint32_t>(s.keyText.size());
  entry.keyLength = static_cast<uint32_t>(key.size());
  s.keyText.append(key);
  size_t preferred = 0;
  uint64_t sum = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    sum = std::min<uint64_t>(sum + lines[i].count, kMaxCount);
    if (lines[i].count > lines[preferred].count) preferred = i;
  }
  entry.count = static_cast<uint32_t>(sum);
  if (lines[preferred].spelling != key) {
    entry.displayOffset = static_cast<uint32_t>(s.displayText.size());
    s.displayText.append(lines[preferred].spelling);
  }
  uint32_t repeats = 0;
  for (const char16_t unit : key) {
    const uint32_t bit = 1u << LetterIndex(unit);
    repeats |= entry.letterMask & bit;
    entry.letterMask |= bit;
  }

  for (uint32_t& listed : s.indexLists) listed += listed >= entryNumber ? 1u : 0u;
  for (VariantRun& r : s.casingVariants) r.entry += r.entry >= entryNumber ? 1u : 0u;
  InsertAt(s.entries, entryNumber, entry);
  InsertAt(s.entryOrders, entryNumber, order);
  s.totalCount += entry.count;

  if (lines.size() >= 2) {
    const auto run = std::lower_bound(s.casingVariants.begin(), s.casingVariants.end(), entryNumber,
                                      [](const VariantRun& r, uint32_t e) { return r.entry < e; });
    const size_t offset = run == s.casingVariants.end() ? s.variantText.size() : run->offset;
    std::u16string spellings;
    for (const Line& line : lines) spellings.append(line.spelling);
    s.variantText.insert(offset, spellings);
    for (auto later = run; later != s.casingVariants.end(); ++later) later->offset += static_cast<uint32_t>(spellings.size());
    s.casingVariants.insert(run, {entryNumber, static_cast<uint32_t>(offset)});
  }

  // A new first-letter list goes at the end of the first-letter lists,
  // which the repeat masks cover; a new two-letter list at the very end.
  SpanMapSpan& first = SpanOf(s.firstLetterIndex, FirstLetterKey(key[0], key.size()),
                              static_cast<uint32_t>(s.indexRepeatMasks.size()));
  List(s, first, entryNumber, true, repeats);
  if (key.size() >= 2) {
    SpanMapSpan& two = SpanOf(s.twoLetterIndex, FirstTwoKey(key[0], key[1], key.size()),
                              static_cast<uint32_t>(s.indexLists.size()));
    List(s, two, entryNumber, false, 0);
  }
}

void Lexicon::RenewSamples(uint32_t fromEntry) {
  LexiconStorage& s = *Own();
  const size_t blocks = (s.entries.size() + kSampleStep - 1) / kSampleStep;
  s.searchSamples.resize(blocks);
  s.blockMaxCounts.resize(blocks);
  for (size_t block = fromEntry / kSampleStep; block < blocks; ++block) {
    const LexiconEntry& sampled = s.entries[block * kSampleStep];
    s.searchSamples[block] = SampleOf({s.keyText.data() + sampled.keyOffset, sampled.keyLength});
    uint32_t most = 0;
    const size_t end = std::min(s.entries.size(), (block + 1) * kSampleStep);
    for (size_t i = block * kSampleStep; i < end; ++i) most = std::max(most, s.entries[i].count);
    s.blockMaxCounts[block] = most;
  }
  s.samplesByFirstUnit.resize(257);
  for (uint32_t unit = 0, sample = 0; unit <= 256; ++unit) {
    while (sample < s.searchSamples.size() && (s.searchSamples[sample].high >> 48) < unit) ++sample;
    s.samplesByFirstUnit[unit] = sample;
  }
  tables_ = s.View();
}

}  // namespace tesselin
