// Word frequencies of one language, read from an n-gram model file's
// unigram section and brought to the scale the engine's thresholds assume.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace tesselin::dictbuild {

// Counts are scaled so that the listed unigrams add up to this many tokens:
// the engine's thresholds are set for a corpus of about a billion words.
inline constexpr double kCorpusScale = 1.0e9;

struct Corpus {
  // Spelling exactly as written -> scaled count (at least 1).
  std::unordered_map<std::u16string, uint32_t> counts;
  uint64_t rawTotal = 0;   // sum of the listed unigram counts before scaling
  double scale = 1.0;      // factor applied to every count

  // The scaled count of this exact spelling, 0 when the corpus lacks it.
  uint32_t Exact(const std::u16string& spelling) const;
};

// Reads the "\1-grams:" section of an ARPA-style count file ("count word"
// lines). Markers such as <s> and tokens that are not plain words (digits,
// hyphens, full stops) are left out; they still count towards the total.
std::optional<Corpus> ReadUnigramCorpus(const std::string& path);

}  // namespace tesselin::dictbuild
