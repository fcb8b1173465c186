/*
 * Counts, for each lower-cased word, the corpora that write it only as a capital followed by
 * lower-case letters, and returns the words that reach the threshold. Each corpus is judged on its
 * own first and then adds at most one vote to a tally shared by all of them; the names list adds
 * its vote at the end.
 */
#include "tools/dictbuild/SharedNames.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

bool IsNameShape(std::u16string_view s) {
  if (s.size() < 2 || !IsUpperCase(s.front())) return false;
  return std::all_of(s.begin() + 1, s.end(), [](char16_t c) { return IsAlphabetic(c) && !IsUpperCase(c); });
}

}  // namespace

std::vector<std::u16string> SharedCapitalisedNames(const std::vector<Corpus>& corpora,
                                                   const std::unordered_set<std::u16string>& listedNames,
                                                   size_t minSources) {
  struct Tally {
    std::u16string spelling;
    size_t corpora = 0;
  };
  std::map<std::u16string, Tally> tallies;  // ordered: a reproducible build
  for (const Corpus& corpus : corpora) {
    // Per lower-cased word: a name-shaped spelling, and whether any other shape occurs.
    std::unordered_map<std::u16string, std::pair<std::u16string, bool>> shapes;
    for (const auto& [text, count] : corpus.counts) {
      // Skipped before the map is touched, so an apostrophe form neither votes for a word nor bars
      // one.
      if (text.find(u'\'') != std::u16string::npos) continue;
      auto& [spelling, otherShape] = shapes[ToLower(text)];
      if (!IsNameShape(text)) {
        // One other shape is enough to bar the word in this corpus, whatever its count: Rose
        // beside rose gives no vote.
        otherShape = true;
      } else if (spelling.empty() || text < spelling) {
        spelling = text;
      }
    }
    for (auto& [low, shape] : shapes) {
      if (shape.second || shape.first.empty()) continue;
      Tally& tally = tallies[low];
      if (tally.spelling.empty()) tally.spelling = shape.first;
      ++tally.corpora;
    }
  }
  std::vector<std::u16string> names;
  // Only tallied words are visited, so a listed name without a vote from a corpus is not returned.
  // With minSources 3, two corpora and the list are enough.
  for (const auto& [low, tally] : tallies)
    if (tally.corpora + listedNames.count(low) >= minSources) names.push_back(tally.spelling);
  return names;
}

}  // namespace tesselin::dictbuild
