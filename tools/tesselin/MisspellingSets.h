// The development sets of real misspellings, one per language, kept apart
// from every table the dictionaries ship:
//   English: a public list of misspellings ("mistake->correction"), without
//   the entries of the lists the dictionary builder takes from.
//   German: the spellings that the German-English dictionary marks as
//   superseded ("Abschlußfeier {f} [alt]"), each with the spelling it is
//   listed beside: forms that people who learnt them still write.
// From either, only the entries that the built lists leave to the engine:
// the mistake is no word, name or contraction key, the correction a word.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/CorrectionEngine.h"
#include "engine/LanguageChooser.h"
#include "tools/dictbuild/MisspellingList.h"

namespace tesselin {

// Where Debian's packages put them (codespell, lintian, trans-de-en).
inline constexpr const char* kEnglishMisspellingsPath = "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt";
inline constexpr const char* kShippedMisspellingsPath = "/usr/share/lintian/data/spelling/corrections";
inline constexpr const char* kGermanEnglishDictionaryPath = "/usr/share/trans/de-en";

// (superseded spelling, current spelling) pairs of single words, in file
// order, from "German :: English" lines; nullopt when the file cannot be read.
std::optional<std::vector<dictbuild::Misspelling>> ReadSupersededSpellings(const std::string& path);

// The keys of a built contractions file (lower-cased); empty when unreadable.
std::unordered_set<std::u16string> ContractionKeys(const std::string& path);

// The entries of `list` that measure the engine's own search: letters only
// on both sides, the mistake neither in `excluded` (lower-cased) nor known
// to the main or names list, the correction known to the main list; each
// mistake once, in list order.
std::vector<dictbuild::Misspelling> UnshippedMisspellings(const CorrectionEngine& engine,
                                                          const std::vector<dictbuild::Misspelling>& list,
                                                          const std::unordered_set<std::u16string>& excluded);

// The development set of a language from the default paths, against the
// lists in `dictionaries` (the folder of the built lists): English without
// the shipped misspellings, both without the built contraction keys. Empty
// when a list cannot be read.
std::vector<dictbuild::Misspelling> DevelopmentMisspellings(const CorrectionEngine& engine, Language language,
                                                            const std::string& dictionaries);

}  // namespace tesselin
