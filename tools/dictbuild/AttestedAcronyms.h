// Acronyms from the frequency corpora: the n-gram models keep the capitals as
// written, so a word that several of them write in capitals only (UEFA, IKEA,
// ISDN) is an acronym that a typist means as typed, even where the word lists
// lack it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/dictbuild/Corpus.h"
#include "tools/dictbuild/Dictionary.h"
#include "tools/dictbuild/WordListMerge.h"

namespace tesselin::dictbuild {

struct AcronymEvidence {
  size_t minCorpora = 2;    // corpora that must write the word in capitals only...
  uint32_t minCount = 50;   // ...each at least this often (scaled count)
};

// The all-capitals spellings (two or more letters A-Z, nothing else) that at
// least `minCorpora` corpora write only that way, each at least `minCount`
// times, with the largest count among them: how common the acronym is where
// it is used most. In spelling order.
std::vector<LexiconLine> AttestedAcronyms(const std::vector<const Corpus*>& corpora,
                                          const AcronymEvidence& evidence);

// One corpus per language, the acronyms' witnesses.
inline constexpr const char* kAcronymCorpora[] = {"en_US", "de_DE", "fr_FR", "it_IT", "es_ES", "pt_PT", "nl_NL",
                                                  "da_DK", "sv_SE", "pl_PL", "ro_RO", "tr_TR", "eo_XX"};

// AttestedAcronyms of the kAcronymCorpora models in `onboardDir`; nullopt,
// with `error` set, when one cannot be read.
std::optional<std::vector<LexiconLine>> ReadAttestedAcronyms(const std::string& onboardDir,
                                                             const AcronymEvidence& evidence, std::string& error);

// Gives each acronym that the counts table lacks its count there, as a
// counts-only entry: a correctly typed acronym is then common enough to be
// kept as typed, and the lists themselves are unchanged. Returns how many.
size_t AddAcronymCounts(Dictionary& dictionary, const std::vector<LexiconLine>& acronyms);

}  // namespace tesselin::dictbuild
