/*
 * Collects words from lists stored as one file per class and level, and gives each distinct word
 * the lowest level at which a requested class lists it. The ordered map removes duplicates and
 * leaves the result sorted by word.
 */
#include <map>

#include "tools/dictbuild/LanguageSources.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

constexpr int kScowlLevels[] = {10, 20, 35, 40, 50, 55, 60, 70, 80, 95};

}  // namespace

std::optional<std::vector<std::pair<std::u16string, int>>> ReadScowl(const std::string& dir,
                                                                      const std::vector<std::string>& classes,
                                                                      int maxLevel) {
  std::map<std::u16string, int> lowest;
  bool anyFile = false;
  for (const auto& cls : classes) {
    for (int level : kScowlLevels) {
      // The levels ascend, so the first one above the limit ends the class: with maxLevel 60 the
      // lists from 70 on are not opened.
      if (level > maxLevel) break;
      const auto lines = ReadLines(dir + "/" + cls + "." + std::to_string(level));
      if (!lines) continue;  // not every class has every level
      anyFile = true;
      for (const auto& line : *lines) {
        const std::u16string word(Trim(line));
        if (word.empty()) continue;
        auto [it, inserted] = lowest.emplace(word, level);
        // A later class starts again at level 10, so a word first met at 50 can still drop to 20
        // here.
        if (!inserted && level < it->second) it->second = level;
      }
    }
  }
  // A list that was read but is empty still counts as found, and then the result may be an empty
  // vector.
  if (!anyFile) return std::nullopt;
  return std::vector<std::pair<std::u16string, int>>(lowest.begin(), lowest.end());
}

}  // namespace tesselin::dictbuild
