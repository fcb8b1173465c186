// International proper names from the frequency corpora of other languages:
// a word that several other languages' corpora write only capitalised is the
// name of a person or place they share (François, Jerzy, Tolstoj), not a
// noun of one of them.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "tools/dictbuild/Corpus.h"

namespace tesselin::dictbuild {

// Spellings (as the first corpus writes them) of the words that at least
// `minSources` sources vouch for as names: each corpus that knows the word
// only in the form Capital-then-lower-case is one source, a names list
// (lower-cased) that holds it is one more. Give each language one corpus,
// and only languages that write their nouns in lower case.
std::vector<std::u16string> SharedCapitalisedNames(const std::vector<Corpus>& corpora,
                                                   const std::unordered_set<std::u16string>& listedNames,
                                                   size_t minSources);

}  // namespace tesselin::dictbuild
