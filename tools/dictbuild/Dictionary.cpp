#include "tools/dictbuild/Dictionary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/CharCase.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

uint8_t CountsValue(uint64_t count) {
  if (count <= 1) return 0;
  const double v = std::round(8.0 * std::log2(static_cast<double>(count)));
  return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

double CountsReadBack(uint8_t value) { return std::exp2(value / 8.0); }

std::vector<std::pair<std::u16string, uint64_t>> CountsEntries(const Dictionary& dictionary) {
  std::map<std::u16string, uint64_t> mainSums;
  for (const auto& line : dictionary.main) mainSums[ToLower(line.spelling)] += line.count;
  for (const auto& line : dictionary.names) {
    auto& count = mainSums[ToLower(line.spelling)];
    count = std::max<uint64_t>(count, line.count);
  }
  return {mainSums.begin(), mainSums.end()};
}

void FilterContractions(Dictionary& dictionary,
                        const std::vector<std::pair<std::u16string, std::u16string>>& candidates) {
  std::map<std::u16string, uint64_t> counts;
  for (const auto& [word, count] : CountsEntries(dictionary)) counts.emplace(word, count);
  std::unordered_set<std::u16string> seen;
  for (const auto& [typed, written] : candidates) {
    const std::u16string key = ToLower(typed);
    if (!seen.insert(key).second) continue;
    const auto it = counts.find(key);
    const uint64_t count = it == counts.end() ? 0 : it->second;
    if (count > 0 && CountsReadBack(CountsValue(count)) >= kCommonCount) {
      dictionary.droppedContractionKeys.push_back(key);
      continue;
    }
    dictionary.contractions.emplace_back(key, written);
  }
}

void DropNamesThatAreWords(Dictionary& d) {
  std::unordered_set<std::u16string> lowerWords;
  for (const auto& line : d.main)
    if (AllLower(line.spelling)) lowerWords.insert(line.spelling);
  std::erase_if(d.names, [&](const LexiconLine& l) { return lowerWords.count(ToLower(l.spelling)) > 0; });
}

namespace {

// The letters of both languages' alphabet, for one-edit neighbours.
constexpr std::u16string_view kEditLetters = u"abcdefghijklmnopqrstuvwxyzäöüß";

// The highest count among the words one edit from `word`.
uint64_t CommonestNeighbour(const std::u16string& word, const std::unordered_map<std::u16string, uint64_t>& counts) {
  uint64_t best = 0;
  std::u16string edit;
  const auto consider = [&](const std::u16string& candidate) {
    if (candidate == word) return;
    const auto it = counts.find(candidate);
    if (it != counts.end()) best = std::max(best, it->second);
  };
  for (size_t i = 0; i <= word.size(); ++i) {
    for (char16_t letter : kEditLetters) {
      edit = word;
      edit.insert(edit.begin() + static_cast<std::ptrdiff_t>(i), letter);
      consider(edit);
      if (i < word.size()) {
        edit = word;
        edit[i] = letter;
        consider(edit);
      }
    }
    if (i < word.size()) {
      edit = word;
      edit.erase(i, 1);
      consider(edit);
    }
    if (i + 1 < word.size()) {
      edit = word;
      std::swap(edit[i], edit[i + 1]);
      consider(edit);
    }
  }
  return best;
}

}  // namespace

void DropNamesNearCommonWords(Dictionary& d, uint64_t commonCount, double share) {
  std::unordered_map<std::u16string, uint64_t> mainCounts;
  for (const auto& line : d.main) mainCounts[ToLower(line.spelling)] += line.count;
  std::unordered_map<std::u16string, uint64_t> common;
  for (const auto& [word, count] : mainCounts)
    if (count >= commonCount) common.emplace(word, count);
  std::erase_if(d.names, [&](const LexiconLine& l) {
    const std::u16string low = ToLower(l.spelling);
    if (mainCounts.count(low)) return false;
    const uint64_t neighbour = CommonestNeighbour(low, common);
    return neighbour > 0 && static_cast<double>(l.count) < share * static_cast<double>(neighbour);
  });
}

void DropPossessiveNames(Dictionary& d) {
  std::unordered_set<std::u16string> names;
  for (const auto& line : d.names) names.insert(line.spelling);
  std::erase_if(d.names, [&](const LexiconLine& l) {
    const std::u16string_view s = l.spelling;
    return s.size() > 2 && s.ends_with(u"'s") && names.count(std::u16string(s.substr(0, s.size() - 2)));
  });
}

}  // namespace tesselin::dictbuild
