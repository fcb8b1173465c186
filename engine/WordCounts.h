// Compact word frequencies: sorted 32-bit word hashes with one byte each,
// value v standing for the count 2^(v/8). Shared per file path in a process.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tesselin {

// 32-bit FNV-1a over whole UTF-16 code units.
uint32_t CountsHash(std::u16string_view word);

class WordCounts {
 public:
  // 2^(value/8) for the word's hash, or 0 when absent.
  float Lookup(std::u16string_view word) const;
  // Replaces the table only when the whole file was read; false otherwise.
  bool Load(std::u16string_view path);
  // The same from the file's bytes already in memory.
  bool LoadFromBytes(std::string_view bytes);
  bool Empty() const { return hashes_.empty(); }
  size_t Size() const { return hashes_.size(); }

  // The sorted hashes and their values, as a dictionary image stores them.
  std::span<const uint32_t> Hashes() const { return hashes_; }
  std::span<const uint8_t> Values() const { return values_; }
  // Uses stored tables in place, with `storage` keeping their bytes alive;
  // false, and the table left as it was, when their sizes differ.
  bool Adopt(std::span<const uint32_t> hashes, std::span<const uint8_t> values, std::shared_ptr<const void> storage);

 private:
  struct Owned {
    std::vector<uint32_t> hashes;
    std::vector<uint8_t> values;
  };

  // Views of `storage_`: the table's own vectors, or a mapped image.
  std::shared_ptr<const void> storage_;
  std::span<const uint32_t> hashes_;
  std::span<const uint8_t> values_;
};

// The counts-file bytes ("TXZB", N, hashes, values) for (hash, value) pairs in
// any order. Pairs are sorted by hash; of pairs with the same hash only the
// largest value is kept, since a look-up can find just one.
std::string SerializeWordCounts(std::vector<std::pair<uint32_t, uint8_t>> entries);

// The process-wide table for a path, loaded on first use; the cache holds weak
// references only, so a table lives as long as some engine holds it.
std::shared_ptr<const WordCounts> SharedWordCounts(std::u16string_view path);

}  // namespace tesselin
