// Everything the builder writes for one language tag.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictbuild/WordListMerge.h"

namespace tesselin::dictbuild {

struct Dictionary {
  std::string tag;  // "en_US", "de_DE"
  std::vector<LexiconLine> main;
  std::vector<LexiconLine> names;
  std::vector<std::pair<std::u16string, std::u16string>> contractions;  // key, written form
  std::vector<std::u16string> abbreviations;
  std::vector<std::u16string> nounMarkers;
  std::vector<std::u16string> sStems;
  // Counts-table entries beyond the two lists (names kept out of the names list).
  std::vector<LexiconLine> countsOnly;
  // Contraction keys left out because they are common words themselves.
  std::vector<std::u16string> droppedContractionKeys;
};

// A count as the counts file stores it: round(8 * log2(count)), 0..255.
uint8_t CountsValue(uint64_t count);
// What the engine reads back for that value: 2^(value / 8).
double CountsReadBack(uint8_t value);

// Counts-table entries: every main-list word (lower-cased, counts of all its
// spellings summed), every name and every counts-only entry; a word in more
// than one keeps the larger count.
std::vector<std::pair<std::u16string, uint64_t>> CountsEntries(const Dictionary& dictionary);

// The words a counts table calls common (the engine's threshold of 300).
inline constexpr double kCommonCount = 300.0;

// Keeps the contractions whose key is not itself a common word and records
// the others in droppedContractionKeys. Keys are lower-cased, first one wins.
void FilterContractions(Dictionary& dictionary,
                        const std::vector<std::pair<std::u16string, std::u16string>>& candidates);

// Names whose lower-cased form the main list writes in lower case are left
// out: a name "Will" beside the word "will" would turn typos of the word
// into the capitalised name.
void DropNamesThatAreWords(Dictionary& dictionary);

// When a name is too close to a common word to be a typo target: the typo
// search weighs a name against a word by likeness alone, so a name next to
// a common word takes the word's typos (Ron for von, Dior for diie).
struct NameHazard {
  uint64_t oneEditCount = 100000;    // a word this common one edit away...
  uint64_t twoEditCount = 1000000;   // ...or this common two edits away
  double share = 0.01;               // unless the name has this share of its count
};

// Names that the hazard rule finds next to a common main-list word leave the
// names list (also when the main list knows the name: it stays a word there,
// weighed by its count); they keep their count in the counts table, which
// still guards them when typed, and so do their 's forms. An edit is a letter more, less, changed, or
// two neighbours swapped, within the letters a–z, ä, ö, ü, ß; a name with any
// other letter (André) is left in place.
void DropNamesNearCommonWords(Dictionary& dictionary, const NameHazard& hazard);

// Possessives of listed names (Aaron's) are left out of the names list: the
// engine accepts a name's 's form by rule.
void DropPossessiveNames(Dictionary& dictionary);

}  // namespace tesselin::dictbuild
