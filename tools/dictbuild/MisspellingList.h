// Public lists of common misspellings ("mistake||correction" or
// "mistake->correction" lines) and the entries of one that become contractions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictbuild/Dictionary.h"

namespace tesselin::dictbuild {

using Misspelling = std::pair<std::u16string, std::u16string>;  // mistake, correction

inline constexpr uint64_t kTypedOnTheWayShare = 3;

// The single-correction entries of a misspellings list, in file order. Lines
// starting with "#" and lines with several corrections ("a->b, c,") or
// without a separator are skipped; both sides are trimmed.
std::optional<std::vector<Misspelling>> ReadMisspellingList(const std::string& path);

// The entries that can be typed as a contraction: a mistake of plain
// lower-case letters that the main list, the names list and the
// abbreviations of `dictionary` all lack, and a correction of one plain word
// that the main list knows, written as the list gives it. A mistake that
// begins a main-list word kTypedOnTheWayShare times as common as the
// correction is left out, unless the correction begins with the mistake. The
// first entry of a mistake wins.
std::vector<Misspelling> UsableMisspellings(const Dictionary& dictionary,
                                            const std::vector<Misspelling>& candidates);

// Appends the usable misspellings to the contractions, after the entries
// already there (which win on the same key), leaving out keys that the counts
// table calls common, as for every contraction. Returns how many were added.
size_t AddMisspellings(Dictionary& dictionary, const std::vector<Misspelling>& candidates);

}  // namespace tesselin::dictbuild
