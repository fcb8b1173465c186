// A built lexicon's own tables, which its views point into: made by Build,
// and changed in place by the edits of an editable lexicon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Lexicon.h"
#include "engine/SpanMap.h"

namespace tesselin {

struct LexiconStorage {
  std::u16string keyText;
  std::u16string displayText;
  std::vector<LexiconEntry> entries;
  uint64_t totalCount = 0;
  SpanMap<uint32_t> firstLetterIndex;
  SpanMap<uint64_t> twoLetterIndex;
  std::vector<uint32_t> indexLists;
  std::vector<uint32_t> indexLetterMasks;
  std::vector<uint8_t> indexCountWidths;
  std::vector<uint32_t> indexRepeatMasks;
  std::vector<Lexicon::VariantRun> casingVariants;
  std::u16string variantText;
  std::vector<Lexicon::KeySample> searchSamples;
  std::vector<uint32_t> samplesByFirstUnit;
  std::vector<uint32_t> blockMaxCounts;
  // Editable lexicons only: by entry, the order of its first line among all
  // lines, which is the order of the index lists. Empty otherwise.
  std::vector<uint32_t> entryOrders;
  // Units of the key and display texts that no entry uses any more.
  size_t unusedTextUnits = 0;

  Lexicon::Tables View() const {
    Lexicon::Tables t;
    t.keyText = keyText;
    t.displayText = displayText;
    t.entries = entries;
    t.totalCount = totalCount;
    t.firstLetterIndex = firstLetterIndex.View();
    t.twoLetterIndex = twoLetterIndex.View();
    t.indexLists = indexLists;
    t.indexLetterMasks = indexLetterMasks;
    t.indexCountWidths = indexCountWidths;
    t.indexRepeatMasks = indexRepeatMasks;
    t.casingVariants = casingVariants;
    t.variantText = variantText;
    t.searchSamples = searchSamples;
    t.samplesByFirstUnit = samplesByFirstUnit;
    t.blockMaxCounts = blockMaxCounts;
    return t;
  }
};

}  // namespace tesselin
