// Small in-memory dictionaries for engine tests: the files of one language are
// written into a temporary folder and loaded the way the text service loads
// them, so the rules under test see real lexicons, sets and counts tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/CorrectionEngine.h"
#include "engine/TestFolder.h"
#include "engine/WordCounts.h"

namespace tesselin {

struct LanguageFiles {
  std::string words;  // "word count" lines, UTF-8
  std::string names;
  std::string contractions;
  std::string abbreviations;
  std::string nounMarkers;
  std::string sStems;
  // Counts table entries: lower-cased word and its stored value v (count 2^(v/8)).
  std::vector<std::pair<std::u16string, uint8_t>> counts;
};

inline std::string CountsFileBytes(const std::vector<std::pair<std::u16string, uint8_t>>& counts) {
  std::vector<std::pair<uint32_t, uint8_t>> entries;
  for (const auto& [word, value] : counts) entries.emplace_back(CountsHash(word), value);
  return SerializeWordCounts(std::move(entries));
}

inline void WriteLanguageFiles(const TestFolder& folder, std::string_view tag, const LanguageFiles& files) {
  const std::string t(tag);
  folder.Write(t + ".txt", files.words);
  folder.Write(t + "_names.txt", files.names);
  folder.Write(t + "_contractions.txt", files.contractions);
  folder.Write(t + "_abbreviations.txt", files.abbreviations);
  folder.Write(t + "_noun_markers.txt", files.nounMarkers);
  folder.Write(t + "_s_stems.txt", files.sStems);
  folder.Write(t + "_counts.bin", CountsFileBytes(files.counts));
}

// Both engines loaded from one folder, the German one with the English partner,
// as the text service sets them up.
class EnginePair {
 public:
  EnginePair(const LanguageFiles& englishFiles, const LanguageFiles& germanFiles) {
    WriteLanguageFiles(folder_, "en_US", englishFiles);
    WriteLanguageFiles(folder_, "de_DE", germanFiles);
    const std::u16string path = folder_.PathOf("");
    english_.LoadLanguage(path, u"en_US");
    german_.LoadLanguage(path, u"de_DE");
    german_.SetPartner(&english_.MainLexicon(), 1000);
  }

  CorrectionEngine& English() { return english_; }
  CorrectionEngine& German() { return german_; }

 private:
  TestFolder folder_;
  CorrectionEngine english_;
  CorrectionEngine german_;
};

}  // namespace tesselin
