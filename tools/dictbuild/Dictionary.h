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
  // Contraction keys left out because they are common words themselves.
  std::vector<std::u16string> droppedContractionKeys;
};

// A count as the counts file stores it: round(8 * log2(count)), 0..255.
uint8_t CountsValue(uint64_t count);
// What the engine reads back for that value: 2^(value / 8).
double CountsReadBack(uint8_t value);

// Counts-table entries: every main-list word (lower-cased, counts of all its
// spellings summed) and every name; a word in both keeps the larger count.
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

// Names one edit (a letter more, less, changed or two swapped) from a
// common main-list word (at least `commonCount`) that carry less than
// `share` of that word's count are left out, unless the main list knows the
// name itself: the typo search weighs a name against a word by likeness
// alone, so such a name takes the word's typos (Ron for von, Mae for man).
void DropNamesNearCommonWords(Dictionary& dictionary, uint64_t commonCount, double share);

// Possessives of listed names (Aaron's) are left out of the names list: the
// engine accepts a name's 's form by rule.
void DropPossessiveNames(Dictionary& dictionary);

}  // namespace tesselin::dictbuild
