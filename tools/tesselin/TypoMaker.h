// One-edit typing errors made with the keyboard model, for the quality
// evaluation and the benchmark.
#pragma once

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/KeyboardNeighbours.h"

namespace tesselin {

enum class TypoKind { Neighbour, Swap, Missing, Doubled, Extra };

inline constexpr std::array<TypoKind, 5> kTypoKinds = {TypoKind::Neighbour, TypoKind::Swap, TypoKind::Missing,
                                                       TypoKind::Doubled, TypoKind::Extra};

const char* TypoKindName(TypoKind kind);

// The word with one error of the given kind at a random position: a letter
// replaced by a neighbouring key, two different neighbouring letters swapped,
// a letter left out, a letter typed twice, or a neighbouring key typed next to
// a letter. Nothing when the word offers no place for that kind.
std::optional<std::u16string> MakeTypo(std::u16string_view word, TypoKind kind, std::mt19937& random,
                                       const KeyboardNeighbours& keyboard);

}  // namespace tesselin
