// A sorted, counted word table with preferred casings and the search indexes
// of the typo search. Built once from a word-list text ("word count" lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SpanMap.h"

namespace tesselin {

struct LexiconStorage;

struct LexiconEntry {
  uint32_t keyOffset = 0;
  uint32_t keyLength = 0;
  uint32_t count = 0;
  uint32_t displayOffset = kNoDisplay;
  uint32_t letterMask = 0;

  static constexpr uint32_t kNoDisplay = 0xFFFFFFFFu;
};

class Lexicon {
 public:
  // Words longer than this are left out of a lexicon: the engine never sees
  // more text than this before the caret, and the index keys hold a length
  // below 256.
  static constexpr size_t kMaxWordLength = 64;
  // Counts are 32-bit, so no count needs more bits than this.
  static constexpr uint8_t kMaxCountWidth = 32;

  // Replaces the whole content from a word-list text. A count beyond 32 bits
  // saturates at 0xFFFFFFFF, and so does the sum of one word's counts.
  void Build(std::u16string_view text);
  // The same, editable (below): `lineOrders` gives each valid line of the
  // text, in file order, its order among all lines. Not editable when there
  // are not as many orders as valid lines.
  void Build(std::u16string_view text, std::span<const uint32_t> lineOrders);

  bool Contains(std::u16string_view word) const;
  uint32_t Count(std::u16string_view word) const;
  // The count of a listed word, or nothing when it is not listed: one look-up
  // where Contains and Count would take two.
  std::optional<uint32_t> ListedCount(std::u16string_view word) const;
  // A run of entries in key order, [begin, end).
  struct EntryRange {
    uint32_t begin = 0;
    uint32_t end = 0;
    bool Empty() const { return begin >= end; }
  };
  EntryRange AllEntries() const { return {0, static_cast<uint32_t>(tables_.entries.size())}; }
  // The entries of `within`, whose keys all share their first `position`
  // units, that have `unit` at `position`: applied unit by unit, the run of
  // keys that begin with a word's first units, each step searching only the
  // run of the step before.
  EntryRange NarrowByUnit(EntryRange within, size_t position, char16_t unit) const;
  // ListedCount, searching only `range`: right when the word can only be
  // listed there (its start narrowed the range).
  std::optional<uint32_t> ListedCountIn(EntryRange range, std::u16string_view word) const;
  // The length of the longest start of an already lower-cased word that some
  // key begins with: words that differ from it only after that many units
  // can be listed, the others cannot.
  size_t LongestKeyPrefix(std::u16string_view lowerWord) const;
  bool ExactCase(std::u16string_view word) const;
  std::u16string DisplayForm(std::u16string_view lowerWord) const;
  std::vector<std::pair<std::u16string, uint32_t>> CompletionsByPrefix(std::u16string_view prefix,
                                                                       size_t n) const;

  // Index lists for the typo search, in order of each word's first line.
  std::span<const uint32_t> EntriesByFirstLetter(char16_t ch, size_t length) const;
  std::span<const uint32_t> EntriesByFirstTwo(char16_t ch1, char16_t ch2, size_t length) const;

  // An index list with, slot by slot, each entry's letter mask and the bit
  // width of its count: the typo search rejects most entries from these
  // alone, reading them in one sequential sweep instead of one scattered
  // entry record each.
  struct IndexList {
    std::span<const uint32_t> entries;
    const uint32_t* letterMasks = nullptr;
    const uint8_t* countWidths = nullptr;
    // The letters each key holds twice or more (first-letter lists only;
    // null for two-letter lists).
    const uint32_t* repeatMasks = nullptr;
  };
  IndexList ListByFirstLetter(char16_t ch, size_t length) const;
  // ListedCount of a word, searching only `list`: right when the list is the
  // one of the word's first two letters and length, which holds it if any
  // does. The masks, read in order, rule out nearly every other entry.
  std::optional<uint32_t> ListedCountInList(const IndexList& list, std::u16string_view word) const;
  IndexList ListByFirstTwo(char16_t ch1, char16_t ch2, size_t length) const;

  // Direct access by entry number; an entry number out of range gives an
  // empty key, count 0 and mask 0.
  // Defined here: the typo search calls them for thousands of entries a word.
  std::u16string_view KeyOf(uint32_t entryNumber) const {
    return entryNumber < tables_.entries.size() ? Key(tables_.entries[entryNumber]) : std::u16string_view();
  }
  uint32_t CountOf(uint32_t entryNumber) const {
    return entryNumber < tables_.entries.size() ? tables_.entries[entryNumber].count : 0;
  }
  uint32_t LetterMaskOf(uint32_t entryNumber) const {
    return entryNumber < tables_.entries.size() ? tables_.entries[entryNumber].letterMask : 0;
  }
  // Starts fetching an entry's record into the cache ahead of its use: the
  // index lists visit entries scattered over the sorted table, and waiting
  // for each one in turn dominates the typo search.
  void PrefetchEntry(uint32_t entryNumber) const {
    if (entryNumber < tables_.entries.size()) __builtin_prefetch(&tables_.entries[entryNumber]);
  }
  // The same for an entry's key; reads the entry's record.
  void PrefetchKey(uint32_t entryNumber) const {
    if (entryNumber < tables_.entries.size()) __builtin_prefetch(tables_.keyText.data() + tables_.entries[entryNumber].keyOffset);
  }

  size_t Size() const { return tables_.entries.size(); }
  bool Empty() const { return tables_.entries.empty(); }
  uint64_t TotalCount() const { return tables_.totalCount; }

  // Heap bytes held: the three texts, and everything else; 0 for tables
  // used in place from a mapped image.
  size_t TextBytes() const;
  size_t TableBytes() const;

  // Eight code units packed into two numbers so that their order is the
  // units' order; zero beyond the end of the word.
  struct KeySample {
    uint64_t high = 0;
    uint64_t low = 0;
    friend auto operator<=>(const KeySample&, const KeySample&) = default;
  };
  // The spellings of an entry of two or more lines start at `offset` in
  // variantText and run, keyLength code units each, to the next run's offset.
  struct VariantRun {
    uint32_t entry = 0;
    uint32_t offset = 0;
  };

  // Everything a built lexicon consists of, as views: of the lexicon's own
  // storage after Build, or of a mapped dictionary image.
  struct Tables {
    std::u16string_view keyText;
    std::u16string_view displayText;
    std::span<const LexiconEntry> entries;
    uint64_t totalCount = 0;
    // Both indexes map their key to a span of indexLists, where every list
    // keeps the order of its words' first lines.
    SpanMapView<uint32_t> firstLetterIndex;
    SpanMapView<uint64_t> twoLetterIndex;
    std::span<const uint32_t> indexLists;
    // Parallel to indexLists: the listed entry's letter mask and count width.
    std::span<const uint32_t> indexLetterMasks;
    std::span<const uint8_t> indexCountWidths;
    // For the first-letter lists, which come first in indexLists: the
    // letters each listed key holds twice or more.
    std::span<const uint32_t> indexRepeatMasks;
    // Entry number to the spellings of its lines, in file order, for words of
    // two or more lines; a map sorted by entry number, searched by halving.
    std::span<const VariantRun> casingVariants;
    std::u16string_view variantText;
    // The first eight key units of every kSampleStep-th entry: the upper
    // levels of every binary search, without a look at the entries or the
    // key text.
    std::span<const KeySample> searchSamples;
    // For each first unit below 256, where its samples begin (one more entry
    // for the end): a search starts within its word's first unit.
    std::span<const uint32_t> samplesByFirstUnit;
    // The highest count of every kSampleStep entries in key order: a walk
    // over a long run of keys passes over blocks that cannot reach the kept
    // counts.
    std::span<const uint32_t> blockMaxCounts;
  };
  const Tables& View() const { return tables_; }
  // Uses `tables` in place of a build, with `storage` keeping their bytes
  // alive. Tables read from outside are checked first: false, and the
  // lexicon left as it was, when an offset, an entry number or a size is
  // out of range, so that no look-up can read outside them.
  bool Adopt(const Tables& tables, std::shared_ptr<const void> storage);
  // True when the tables are used in place from storage the lexicon did not
  // build (a mapped image).
  bool Mapped() const { return mapped_; }

  // Editing a built lexicon one word at a time, to the tables that Build
  // makes of the text with that word's lines changed, at a cost that does
  // not grow with the number of words but by a few passes over the tables.
  // One line of a word: its spelling as written and its count.
  struct Line {
    std::u16string_view spelling;
    uint32_t count = 0;
  };
  // Makes a built lexicon editable: `orders` gives, by entry number, the
  // order of the entry's first line among all lines (rising in file order).
  // False, and nothing changed, for a mapped lexicon or when there is not
  // one order per entry.
  bool MakeEditable(std::vector<uint32_t> orders);
  bool Editable() const;
  // The order of the first line of the entry of the lower-cased `key` in an
  // editable lexicon; nothing when it is not listed.
  std::optional<uint32_t> EntryOrder(std::u16string_view key) const;
  // The entry of the lower-cased `key` becomes the one Build makes of
  // `lines` (in file order; empty: the entry goes), with its first line at
  // `order`. Copies that shared the tables keep the old ones. False, and
  // nothing changed, when the lexicon is not editable or a line is not one
  // Build would keep as it is (empty, too long, or holding a space or a
  // line feed), or its spelling does not lower-case to `key`.
  bool SetEntry(std::u16string_view key, std::span<const Line> lines, uint32_t order);

 private:
  static constexpr uint32_t kNotFound = 0xFFFFFFFFu;
  static constexpr size_t kSampleStep = 32;

  static KeySample SampleOf(std::u16string_view word);
  static bool Consistent(const Tables& tables);

  // The first entry whose key is not less than the word.
  uint32_t LowerBound(std::u16string_view lowerWord) const;
  uint32_t Find(std::u16string_view lowerWord) const;
  // The same within a non-empty range of entries.
  uint32_t LowerBoundIn(EntryRange range, std::u16string_view lowerWord) const;
  IndexList ListAt(uint32_t offset, uint32_t count) const;
  // The edits' steps (LexiconEdit.cpp). Own: the storage when the lexicon
  // built it (null when mapped, never built, or moved from).
  LexiconStorage* Own() const;
  void OwnTablesAlone();
  void RemoveEntry(uint32_t entryNumber);
  void InsertEntry(uint32_t entryNumber, std::u16string_view key, std::span<const Line> lines, uint32_t order);
  void RenewSamples(uint32_t fromEntry);
  std::u16string_view Key(const LexiconEntry& entry) const {
    return {tables_.keyText.data() + entry.keyOffset, entry.keyLength};
  }

  // The tables are views of `storage_`: the lexicon's own built tables, or
  // a mapped image. Copies of a lexicon share them.
  std::shared_ptr<const void> storage_;
  bool mapped_ = false;
  Tables tables_;
};

}  // namespace tesselin
