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
  for (const auto* extra : {&dictionary.names, &dictionary.countsOnly}) {
    for (const auto& line : *extra) {
      auto& count = mainSums[ToLower(line.spelling)];
      count = std::max<uint64_t>(count, line.count);
    }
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

// Calls `visit` with every string one edit from `word`.
template <typename Visit>
void ForEachOneEdit(const std::u16string& word, Visit visit) {
  std::u16string edit;
  for (size_t i = 0; i <= word.size(); ++i) {
    for (char16_t letter : kEditLetters) {
      edit = word;
      edit.insert(edit.begin() + static_cast<std::ptrdiff_t>(i), letter);
      visit(edit);
      if (i < word.size() && word[i] != letter) {
        edit = word;
        edit[i] = letter;
        visit(edit);
      }
    }
    if (i < word.size()) {
      edit = word;
      edit.erase(i, 1);
      visit(edit);
    }
    if (i + 1 < word.size() && word[i] != word[i + 1]) {
      edit = word;
      std::swap(edit[i], edit[i + 1]);
      visit(edit);
    }
  }
}

void KeepHigher(std::unordered_map<std::u16string, uint64_t>& map, const std::u16string& key, uint64_t count) {
  auto& slot = map[key];
  slot = std::max(slot, count);
}

}  // namespace

void DropNamesNearCommonWords(Dictionary& d, const NameHazard& hazard) {
  std::unordered_map<std::u16string, uint64_t> mainCounts;
  for (const auto& line : d.main) mainCounts[ToLower(line.spelling)] += line.count;
  // Per string: the highest count of a two-edit-tier word that it is or is
  // one edit from, so that a name's own one-edit neighbours reach both tiers.
  std::unordered_map<std::u16string, uint64_t> oneEditWords, twoEditReach;
  for (const auto& [word, count] : mainCounts) {
    if (count >= hazard.oneEditCount) oneEditWords.emplace(word, count);
    if (count >= hazard.twoEditCount) {
      KeepHigher(twoEditReach, word, count);
      ForEachOneEdit(word, [&](const std::u16string& edit) { KeepHigher(twoEditReach, edit, count); });
    }
  }
  std::vector<LexiconLine> kept;
  for (auto& line : d.names) {
    const std::u16string low = ToLower(line.spelling);
    uint64_t neighbour = 0;
    // A name the main list knows is a hazard all the same: the names search
    // prefers it on likeness alone. A letter off the keyboard (é, ç) costs a
    // typo a full edit, so such a name is no near neighbour of a typed word.
    const bool typable = std::all_of(low.begin(), low.end(),
                                     [](char16_t c) { return kEditLetters.find(c) != std::u16string_view::npos; });
    if (typable) {
      ForEachOneEdit(low, [&](const std::u16string& edit) {
        if (const auto it = oneEditWords.find(edit); it != oneEditWords.end())
          neighbour = std::max(neighbour, it->second);
        if (const auto it = twoEditReach.find(edit); it != twoEditReach.end())
          neighbour = std::max(neighbour, it->second);
      });
    }
    if (neighbour > 0 && static_cast<double>(line.count) < hazard.share * static_cast<double>(neighbour)) {
      // The engine leaves a name's 's form alone only while the names list
      // knows the name; the count guards that form from now on as well.
      LexiconLine possessive{line.spelling + u"'s", line.count};
      d.countsOnly.push_back(std::move(line));
      d.countsOnly.push_back(std::move(possessive));
    } else {
      kept.push_back(std::move(line));
    }
  }
  d.names = std::move(kept);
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
