// The development text of the evaluation and the benchmark: the fortune
// cookie files of Debian's fortunes packages (never a dictionary source),
// and typo samples made from their words.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "common/Language.h"
#include "engine/CorrectionEngine.h"
#include "tools/tesselin/TypoMaker.h"

namespace tesselin {

// Each fortune of the UTF-8 (.u8) files in `folder`, as one document.
std::vector<std::u16string> LoadFortunes(const std::string& folder);

// One line of a bilingual text, ending with its line break.
struct BilingualLine {
  Language language = Language::English;
  std::u16string text;
};

// The non-empty lines of both languages' documents, in order, taken in turn
// `blockLines` at a time (English first) while both languages have lines
// left: a text written in both languages, switching every few lines.
std::vector<BilingualLine> InterleaveLines(const std::vector<std::u16string>& englishDocuments,
                                           const std::vector<std::u16string>& germanDocuments, size_t blockLines);

struct TypoSample {
  std::u16string context;  // the text before the caret, ending with the typo
  bool reachesDocumentStart = false;
  std::u16string intended;  // the word as the text has it
  std::u16string typo;
  TypoKind kind = TypoKind::Neighbour;
};

// Up to `count` samples: words of three or more letters that the main or
// names list knows, each given one typo of a random kind; typos that are
// themselves listed words (real-word errors) are left out.
std::vector<TypoSample> MakeTypoSamples(const std::vector<std::u16string>& documents,
                                        const CorrectionEngine& engine, size_t count, std::mt19937& random);

}  // namespace tesselin
