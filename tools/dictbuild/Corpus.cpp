/*
 * Parses count lines and sums them first, then scales the kept words, because the factor depends
 * on the complete total.
 */
#include "tools/dictbuild/Corpus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

uint32_t Corpus::Exact(const std::u16string& spelling) const {
  const auto it = counts.find(spelling);
  return it == counts.end() ? 0 : it->second;
}

std::optional<Corpus> ReadUnigramCorpus(const std::string& path) {
  const auto lines = ReadLines(path);
  if (!lines) return std::nullopt;
  std::vector<std::pair<std::u16string, uint64_t>> raw;
  uint64_t total = 0;
  bool inUnigrams = false;
  for (const auto& line : *lines) {
    if (!line.empty() && line.front() == u'\\') {
      // Any line starting with a backslash switches the section, so the next header or the end
      // marker stops the reading.
      inUnigrams = line == u"\\1-grams:";
      continue;
    }
    if (!inUnigrams) continue;
    const size_t space = line.find(u' ');
    if (space == 0 || space == std::u16string::npos) continue;
    uint64_t count = 0;
    bool digits = true;
    for (size_t i = 0; i < space; ++i) {
      const char16_t c = line[i];
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      count = count * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (!digits) continue;
    total += count;
    std::u16string word(Trim(std::u16string_view(line).substr(space + 1)));
    if (IsPlainWord(word)) raw.emplace_back(std::move(word), count);
  }
  // Without a positive total there is nothing to divide by below.
  if (total == 0) return std::nullopt;
  Corpus corpus;
  corpus.rawTotal = total;
  corpus.scale = kCorpusScale / static_cast<double>(total);
  for (auto& [word, count] : raw) {
    // With a total of 500 the scale is 2,000,000, so 400 becomes 800,000,000. The clamp lifts a
    // count that rounds to 0 up to 1, and its upper bound still fits 32 bits.
    const double scaled = std::llround(static_cast<double>(count) * corpus.scale);
    const auto value = static_cast<uint32_t>(std::clamp(scaled, 1.0, 4.0e9));
    auto [it, inserted] = corpus.counts.emplace(std::move(word), value);
    // A word listed twice keeps its larger count, not the sum.
    if (!inserted) it->second = std::max(it->second, value);
  }
  return corpus;
}

}  // namespace tesselin::dictbuild
