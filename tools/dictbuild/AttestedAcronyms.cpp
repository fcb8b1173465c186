/*
 * Finds words that enough corpora write in capitals only, and adds those the dictionary's counts
 * lack. Each corpus is judged by itself, so a lower-case use in one does not discount the word in
 * another. One unreadable model fails the whole read instead of lowering the number of witnesses.
 */
#include "tools/dictbuild/AttestedAcronyms.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/CharCase.h"

namespace tesselin::dictbuild {

namespace {

bool IsAcronymShape(std::u16string_view s) {
  return s.size() >= 2 && std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
}

}  // namespace

std::vector<LexiconLine> AttestedAcronyms(const std::vector<const Corpus*>& corpora,
                                          const AcronymEvidence& evidence) {
  std::map<std::u16string, std::vector<uint32_t>> counts;  // ordered: a reproducible build
  for (const Corpus* corpus : corpora) {
    // A word the corpus also writes in any other casing is not only an acronym there.
    std::unordered_set<std::u16string> otherCasing;
    // This pass must finish before the next, since the map has no useful order: "Aids" enters as
    // "aids" and then blocks "AIDS" wherever it stands.
    for (const auto& [text, count] : corpus->counts)
      if (!IsAcronymShape(text)) otherCasing.insert(ToLower(text));
    for (const auto& [text, count] : corpus->counts)
      if (IsAcronymShape(text) && count >= evidence.minCount && otherCasing.count(ToLower(text)) == 0)
        counts[text].push_back(count);
  }
  std::vector<LexiconLine> acronyms;
  // Each list has at least one count, as entries arise only by push_back, so max_element has
  // something to point to. Counts 5000, 3000 and 4000 give 5000.
  for (const auto& [spelling, found] : counts)
    if (found.size() >= evidence.minCorpora) acronyms.push_back({spelling, *std::max_element(found.begin(), found.end())});
  return acronyms;
}

std::optional<std::vector<LexiconLine>> ReadAttestedAcronyms(const std::string& onboardDir,
                                                             const AcronymEvidence& evidence, std::string& error) {
  std::vector<Corpus> corpora;
  for (const char* tag : kAcronymCorpora) {
    auto corpus = ReadUnigramCorpus(onboardDir + "/" + tag + ".lm");
    if (!corpus) {
      error = "cannot read " + onboardDir + "/" + tag + ".lm";
      return std::nullopt;
    }
    corpora.push_back(std::move(*corpus));
  }
  // Pointers are taken only once corpora is complete, because its growth would move the elements.
  std::vector<const Corpus*> witnesses;
  for (const Corpus& corpus : corpora) witnesses.push_back(&corpus);
  return AttestedAcronyms(witnesses, evidence);
}

size_t AddAcronymCounts(Dictionary& dictionary, const std::vector<LexiconLine>& acronyms) {
  std::unordered_set<std::u16string> counted;
  for (const auto& [word, count] : CountsEntries(dictionary)) counted.insert(word);
  size_t added = 0;
  for (const LexiconLine& acronym : acronyms) {
    // The insert both tests and records the word, so a repeated acronym is added once, with its
    // first count.
    if (!counted.insert(ToLower(acronym.spelling)).second) continue;
    dictionary.countsOnly.push_back(acronym);
    ++added;
  }
  return added;
}

}  // namespace tesselin::dictbuild
