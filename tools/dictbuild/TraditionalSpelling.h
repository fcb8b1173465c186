// German spellings from before the 1996 reform, which wrote ß for ss after a
// short vowel at the end of a word or before a consonant (daß, muß, Schloß).
// People who learnt them still type them; the engine maps them to today's form.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/dictbuild/WordListMerge.h"

namespace tesselin::dictbuild {

// The traditional spelling of a reformed one: every lower-case "ss" that is
// not followed by a vowel nor preceded by a diphthong (aus|schalten is an s
// meeting an s) becomes "ß". Empty when nothing changes.
std::u16string TraditionalForm(std::u16string_view reformed);

// (traditional spelling lower-cased, reformed spelling as written) for every
// main-list spelling counted more than `minCount` whose traditional form
// differs and is not itself a word of the list.
std::vector<std::pair<std::u16string, std::u16string>> TraditionalRespellings(
    const std::vector<LexiconLine>& main, uint32_t minCount);

}  // namespace tesselin::dictbuild
