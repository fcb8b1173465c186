// Joins word-form sources (which words exist and how they are written) with
// corpus frequencies (how often each spelling occurs) into the lines of the
// main word list and the names list.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tools/dictbuild/Corpus.h"

namespace tesselin::dictbuild {

// A spelling vouched for by a word-form source, and the count it gets when
// the corpus has never seen it.
struct SourceForm {
  SourceForm() = default;
  SourceForm(std::u16string spelling, uint32_t floor, uint32_t minimum = 0)
      : spelling(std::move(spelling)), floor(floor), minimum(minimum) {}

  std::u16string spelling;
  uint32_t floor = 1;
  // The least count the word gets even with corpus evidence: a hand-written
  // correction for words an encyclopaedia under-counts (0: none).
  uint32_t minimum = 0;
  // A word whose merged count (all its spellings) is the least this one gets:
  // the first and second person (ich, bist), which an encyclopaedia hardly
  // writes, take the count of their third-person counterpart (er, ist).
  // Empty: none.
  std::u16string minimumOf;
};

// A "word count" line of a lexicon file.
struct LexiconLine {
  std::u16string spelling;
  uint32_t count = 0;

  bool operator==(const LexiconLine&) const = default;
};

// What becomes of a capitalised spelling that only the corpus knows.
enum class CorpusOnlyCapitals {
  kNames,        // a name (English: capitalised words that are not in the word lists)
  kMainUnlessName,  // a word (German: nouns and compounds), a name only when listed as one
};

struct MergeInput {
  std::vector<SourceForm> forms;   // main-list spellings
  std::vector<SourceForm> names;   // proper names
  const Corpus* corpus = nullptr;
  // Consulted for source spellings the corpus lacks (British spellings in an
  // American corpus); its own words are not added.
  const Corpus* fallbackCorpus = nullptr;
  CorpusOnlyCapitals corpusOnlyCapitals = CorpusOnlyCapitals::kNames;
  uint32_t nameFloor = 1;
  // German nouns made from adjectives and verbs (die Jungen, das Gehen):
  // when a word form has both a lower-case and a capitalised source
  // spelling, the capitalised one is a variant only when it carries at least
  // this share of the two spellings' corpus counts; below it, the capitals
  // are what sentence starts and titles give any word. 0: always a variant.
  double minCapitalShare = 0.0;
  // A corpus spelling the sources lack becomes a variant (lower-case "de" and
  // "von" beside the acronym DE and the name Von; "Unix" beside UNIX) when it
  // carries at least this share of the word's corpus counts. 0: never.
  double minVariantShare = 0.0;
  // German words the sources give both in lower case and capitalised (wissen
  // and Wissen, leben and Leben): the lower-case spelling is the preferred
  // casing, so that a typo typed in lower case is not answered with the
  // noun (typed capitals are kept by the engine either way).
  bool lowerCaseDisplay = false;
  // Spellings, or lower-cased words, that neither list may hold.
  std::unordered_set<std::u16string> removals;
};

struct MergedLists {
  // Both by lower-cased word, the spellings of one word most frequent first.
  std::vector<LexiconLine> main;
  std::vector<LexiconLine> names;
};

// Casing comes from the sources (word forms and names): a corpus spelling of
// a word that the sources write differently (sentence-initial "Oder" of
// "oder", "Großen" of the adjective "großen") is not a variant; its count goes
// to the word-form spelling with the most corpus evidence. A source spelling
// the corpus never saw is dropped when another spelling of the same word has
// corpus evidence (the rare "berlin" beside "Berlin", "john" beside the name
// "John"); otherwise it keeps its floor. Words the sources lack are taken
// from the corpus as written.
MergedLists MergeWordLists(const MergeInput& input);

}  // namespace tesselin::dictbuild
