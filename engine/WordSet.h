// A lower-cased set of items (abbreviations, noun markers, s-stems), and the
// map from typed contraction keys to their written form.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <unordered_map>

namespace tesselin {

class WordSet {
 public:
  // Word-set file text: "#" starts a comment, items are trimmed and lower-cased.
  void Build(std::u16string_view text);
  bool Contains(std::u16string_view lowerWord) const;
  bool Empty() const { return items_.empty(); }
  size_t Size() const { return items_.size(); }

 private:
  std::unordered_set<std::u16string> items_;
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
  std::unordered_map<std::u16string, std::u16string> map_;
};

}  // namespace tesselin
