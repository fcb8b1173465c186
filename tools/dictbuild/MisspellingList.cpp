/*
 * Filters a public list of misspellings and appends the usable entries to a dictionary's
 * contractions. ReadMisspellingList parses the lines, UsableMisspellings tests the pairs against
 * the dictionary's words, and AddMisspellings then tests the remaining keys against the
 * contractions already present and the counts. The dictionary's lists must therefore be filled
 * before AddMisspellings runs, since entries added to them later are not compared.
 */
#include "tools/dictbuild/MisspellingList.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/CharCase.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

std::optional<std::vector<Misspelling>> ReadMisspellingList(const std::string& path) {
  const auto lines = ReadLines(path);
  if (!lines) return std::nullopt;
  std::vector<Misspelling> entries;
  for (const auto& line : *lines) {
    if (line.empty() || line.front() == u'#') continue;
    size_t separator = line.find(u"||");
    size_t width = 2;
    // Both separators are two characters wide, so width holds for either.
    if (separator == std::u16string::npos) separator = line.find(u"->");
    if (separator == std::u16string::npos) continue;
    const std::u16string_view mistake = Trim(std::u16string_view(line).substr(0, separator));
    const std::u16string_view correction = Trim(std::u16string_view(line).substr(separator + width));
    if (mistake.empty() || correction.empty() || correction.find(u',') != std::u16string_view::npos) continue;
    entries.emplace_back(mistake, correction);
  }
  return entries;
}

namespace {

// The largest count of a main-list word that begins with `start` and is longer.
uint64_t CommonestLongerWord(const std::map<std::u16string, uint64_t>& counts, const std::u16string& start) {
  uint64_t commonest = 0;
  // The map is sorted, so words sharing a prefix lie side by side and the loop can stop at the
  // first mismatch; upper_bound steps past the prefix itself when that is a word.
  for (auto it = counts.upper_bound(start); it != counts.end() && it->first.starts_with(start); ++it)
    commonest = std::max(commonest, it->second);
  return commonest;
}

}  // namespace

std::vector<Misspelling> UsableMisspellings(const Dictionary& dictionary,
                                            const std::vector<Misspelling>& candidates) {
  std::map<std::u16string, uint64_t> mainCounts;  // lower-cased, every spelling summed
  for (const auto& line : dictionary.main) mainCounts[ToLower(line.spelling)] += line.count;
  std::unordered_set<std::u16string> known;
  for (const auto& [key, count] : mainCounts) known.insert(key);
  for (const auto& line : dictionary.names) known.insert(ToLower(line.spelling));
  for (const auto& item : dictionary.abbreviations) known.insert(ToLower(item));

  std::unordered_set<std::u16string> taken;
  std::vector<Misspelling> usable;
  for (const auto& [mistake, correction] : candidates) {
    if (!AllLower(mistake) || !IsPlainWord(mistake) || known.count(mistake) > 0) continue;
    const std::u16string low = ToLower(correction);
    // The correction's summed count sets the bar below: "link" at 50000 puts it at 150000, so
    // "like" at 450000 keeps "lik" out.
    const auto word = mainCounts.find(low);
    if (!IsPlainWord(correction) || word == mainCounts.end()) continue;
    // A mistake that a much commoner word passes through while it is typed
    // (lik on the way to like) is left to the engine, which offers that word,
    // unless the correction itself goes on from the mistake.
    if (!low.starts_with(mistake) &&
        CommonestLongerWord(mainCounts, mistake) >= kTypedOnTheWayShare * word->second)
      continue;
    // A mistake is marked as taken only after passing the tests above, so a rejected entry leaves
    // room for a later one with the same mistake.
    if (taken.insert(mistake).second) usable.emplace_back(mistake, correction);
  }
  return usable;
}

size_t AddMisspellings(Dictionary& dictionary, const std::vector<Misspelling>& candidates) {
  std::unordered_set<std::u16string> taken;
  for (const auto& [key, written] : dictionary.contractions) taken.insert(key);
  std::unordered_map<std::u16string, uint64_t> counts;
  for (const auto& [word, count] : CountsEntries(dictionary)) counts.emplace(word, count);
  size_t added = 0;
  // The returned mistakes are distinct, so taken needs no update in this loop. They sit in a
  // vector of their own, so their strings can be moved out while contractions grows.
  for (auto& [mistake, correction] : UsableMisspellings(dictionary, candidates)) {
    if (taken.count(mistake) > 0) continue;
    const auto it = counts.find(mistake);
    // A mistake with no count, or a count of zero, is let in.
    if (it != counts.end() && it->second > 0 && CountsReadBack(CountsValue(it->second)) >= kCommonCount) continue;
    dictionary.contractions.emplace_back(std::move(mistake), std::move(correction));
    ++added;
  }
  return added;
}

}  // namespace tesselin::dictbuild
