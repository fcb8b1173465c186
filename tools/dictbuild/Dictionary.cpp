#include "tools/dictbuild/Dictionary.h"

#include <algorithm>
#include <cmath>
#include <map>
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

void DropPossessiveNames(Dictionary& d) {
  std::unordered_set<std::u16string> names;
  for (const auto& line : d.names) names.insert(line.spelling);
  std::erase_if(d.names, [&](const LexiconLine& l) {
    const std::u16string_view s = l.spelling;
    return s.size() > 2 && s.ends_with(u"'s") && names.count(std::u16string(s.substr(0, s.size() - 2)));
  });
}

}  // namespace tesselin::dictbuild
