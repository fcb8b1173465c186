// Builds a CorrectionEngine from small in-memory word lists for tests: the
// lists are written as dictionary files into a temporary folder and loaded
// with LoadLanguage, so tests go through the real loaders.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"
#include "engine/WordCounts.h"
#include "engine/tests/TestFolder.h"

namespace tesselin {

// The files of one language; texts are UTF-8 in the dictionary formats.
struct TestDictionaries {
  std::string words;          // "word count" lines
  std::string names;          // "Name count" lines
  std::string contractions;   // "key replacement" lines
  std::string abbreviations;  // one item a line
  std::string nounMarkers;
  std::string sStems;
  // Counts-table words (lower-case, UTF-8) with their counts.
  std::vector<std::pair<std::string, double>> counts;
  // Only for de_DE: the English counts table read as the partner's.
  std::vector<std::pair<std::string, double>> englishCounts;
};

// The counts-file value of a count: 8 x log2(count), within 0..255.
inline uint8_t CountsValue(double count) {
  const double value = std::round(8.0 * std::log2(std::max(count, 1.0)));
  return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

inline std::string CountsFile(const std::vector<std::pair<std::string, double>>& counts) {
  std::vector<std::pair<uint32_t, uint8_t>> entries;
  for (const auto& [word, count] : counts) entries.emplace_back(CountsHash(DecodeUtf8(word)), CountsValue(count));
  return SerializeWordCounts(std::move(entries));
}

// An engine together with the folder its files live in.
class TestEngine {
 public:
  explicit TestEngine(const TestDictionaries& lists, std::u16string_view tag = u"en_US")
      : engine_(std::make_unique<CorrectionEngine>()) {
    const std::string t = EncodeUtf8(tag);
    folder_.Write(t + ".txt", lists.words);
    folder_.Write(t + "_names.txt", lists.names);
    folder_.Write(t + "_contractions.txt", lists.contractions);
    folder_.Write(t + "_abbreviations.txt", lists.abbreviations);
    if (!lists.nounMarkers.empty()) folder_.Write(t + "_noun_markers.txt", lists.nounMarkers);
    if (!lists.sStems.empty()) folder_.Write(t + "_s_stems.txt", lists.sStems);
    if (!lists.counts.empty()) folder_.Write(t + "_counts.bin", CountsFile(lists.counts));
    if (!lists.englishCounts.empty()) folder_.Write("en_US_counts.bin", CountsFile(lists.englishCounts));
    loaded_ = engine_->LoadLanguage(Folder(), tag);
  }

  // The folder path with a trailing separator, as LoadLanguage takes it.
  std::u16string Folder() const {
    std::u16string folder = folder_.Path().u16string();
    folder += static_cast<char16_t>(std::filesystem::path::preferred_separator);
    return folder;
  }

  CorrectionEngine& Engine() { return *engine_; }
  const CorrectionEngine& Engine() const { return *engine_; }
  bool Loaded() const { return loaded_; }

 private:
  TestFolder folder_;
  std::unique_ptr<CorrectionEngine> engine_;
  bool loaded_ = false;
};

}  // namespace tesselin
