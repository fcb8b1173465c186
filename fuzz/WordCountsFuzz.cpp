// The counts file on any bytes, and against a model: a file is taken whole
// or not at all; words paired with values from the input, written with the
// writer and read back, are found with the largest value given for their hash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/WordCounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tesselin::WordCounts table;
  if (table.LoadFromBytes(bytes)) {
    table.Lookup(u"the");
  } else if (!table.Empty()) {
    std::abort();  // a refused file leaves the table as it was
  }

  // Words of three code units, each with the byte after it as its value.
  std::vector<std::pair<uint32_t, uint8_t>> entries;
  std::map<uint32_t, uint8_t> largest;
  std::vector<std::u16string> words;
  for (size_t i = 0; i + 6 < size; i += 7) {
    std::u16string word;
    for (size_t k = 0; k < 3; ++k) word.push_back(static_cast<char16_t>(data[i + 2 * k] | (data[i + 2 * k + 1] << 8)));
    const uint32_t hash = tesselin::CountsHash(word);
    const uint8_t value = data[i + 6];
    entries.emplace_back(hash, value);
    uint8_t& kept = largest[hash];
    if (value > kept) kept = value;
    words.push_back(word);
  }
  tesselin::WordCounts written;
  if (!written.LoadFromBytes(tesselin::SerializeWordCounts(entries))) std::abort();
  if (written.Size() != largest.size()) std::abort();
  for (const std::u16string& word : words) {
    const float expected = std::exp2(static_cast<float>(largest[tesselin::CountsHash(word)]) / 8.0f);
    if (std::fabs(written.Lookup(word) - expected) > expected * 1e-5f) std::abort();
  }
  return 0;
}
