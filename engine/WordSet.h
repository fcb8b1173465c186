// A lower-cased set of items (abbreviations, noun markers, s-stems), and the
// map from typed contraction keys to their written form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tesselin {

// Lets the containers below be searched with a string view, without building a
// string for every look-up.
struct U16StringHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

class WordSet {
 public:
  // Word-set file text: "#" starts a comment, items are trimmed and lower-cased.
  void Build(std::u16string_view text);
  bool Contains(std::u16string_view lowerWord) const;
  bool Empty() const { return items_.empty(); }
  size_t Size() const { return items_.size(); }

 private:
  std::unordered_set<std::u16string, U16StringHash, std::equal_to<>> items_;
};

// Typed contraction keys and their written forms, as two flat tables sorted
// by key: built from the file text, or adopted in place from a mapped image.
// Copies share the tables.
class ContractionMap {
 public:
  // One key: its units at `offset` in the text, its replacement's right after.
  struct Entry {
    uint32_t offset = 0;
    uint32_t keyLength = 0;
    uint32_t replacementLength = 0;
  };
  struct Tables {
    std::u16string_view text;
    std::span<const Entry> entries;  // by key, each key once
  };

  // Contractions file text: "key replacement" per line; the first key wins.
  void Build(std::u16string_view fileText);
  // Uses `tables`, which `storage` keeps alive, when every entry lies within
  // the text and has a replacement; false, leaving the map as it was, otherwise.
  bool Adopt(const Tables& tables, std::shared_ptr<const void> storage);

  // The replacement for a lower-cased key, or nothing.
  std::optional<std::u16string_view> Find(std::u16string_view lowerKey) const;
  bool Empty() const { return tables_.entries.empty(); }
  size_t Size() const { return tables_.entries.size(); }
  const Tables& View() const { return tables_; }

 private:
  std::u16string_view KeyOf(const Entry& entry) const { return tables_.text.substr(entry.offset, entry.keyLength); }

  Tables tables_;
  std::shared_ptr<const void> storage_;
};

}  // namespace tesselin
