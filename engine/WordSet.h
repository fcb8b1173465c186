// A lower-cased set of items (abbreviations, noun markers, s-stems), and the
// map from typed contraction keys to their written form.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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

class ContractionMap {
 public:
  // Contractions file text: "key replacement" per line; the first key wins.
  void Build(std::u16string_view text);
  // The replacement for a lower-cased key, or null.
  const std::u16string* Find(std::u16string_view lowerKey) const;
  bool Empty() const { return map_.empty(); }
  size_t Size() const { return map_.size(); }

 private:
  std::unordered_map<std::u16string, std::u16string, U16StringHash, std::equal_to<>> map_;
};

}  // namespace tesselin
