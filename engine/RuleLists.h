// The lists of one language engine that its casing and German rules read,
// borrowed from the engine: valid while it lives and until it loads again.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Lexicon.h"
#include "engine/WordCounts.h"
#include "engine/WordSet.h"

namespace tesselin {

struct RuleLists {
  const Lexicon* main = nullptr;
  const Lexicon* names = nullptr;
  const Lexicon* learned = nullptr;
  const WordSet* sStems = nullptr;
  const WordSet* nounMarkers = nullptr;
  const WordCounts* counts = nullptr;
  // German engine only: the English counts table and main list.
  const WordCounts* partnerCounts = nullptr;
  const Lexicon* partner = nullptr;

  // The counts table value of a lower-cased word, 0 when absent.
  float CountsOf(std::u16string_view low) const { return counts->Lookup(low); }
  float PartnerCountsOf(std::u16string_view low) const { return partnerCounts->Lookup(low); }
  // Count of the most frequent main word that begins with `low` and is not `low`.
  uint32_t BestCompletionCount(std::u16string_view low) const;
};

}  // namespace tesselin
