// German word forms from the German side of a German-English translation
// dictionary ("Wort {f} | Wörter {pl} :: word | words" lines): its headwords
// name many everyday nouns and compounds that spelling dictionaries lack.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselin::dictbuild {

// The longest headwords taken. Long compounds are left to the engine's
// compound analysis; words of a specialist field (a field mark such as
// [chem.] or [ornith.] on the German side) are jargon that people seldom
// type, so only their short words are taken. A word that the dictionary's
// German text uses on two or more lines (in other entries, examples,
// phrases) is in common use and may be longer.
struct HeadwordLimits {
  size_t everydayLength = 31;
  size_t fieldLength = 31;
  size_t recurringLength = 31;
};

// The single-word items that carry a part-of-speech mark ({m}, {pl}, {adj},
// ...), as written, within the limits. Items marked as old or obsolete
// spellings ([alt], [obs.], [veraltet]) are left out. A plural noun ending in
// -e, -el or -er also gives its dative (Aufsätze -> Aufsätzen).
std::vector<std::u16string> TranslationHeadwords(const std::vector<std::u16string>& lines,
                                                 const HeadwordLimits& limits);

std::optional<std::vector<std::u16string>> ReadTranslationHeadwords(const std::string& path,
                                                                    const HeadwordLimits& limits);

}  // namespace tesselin::dictbuild
