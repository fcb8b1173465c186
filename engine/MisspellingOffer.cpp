// The decision's use of the second search: which words may ask it, and
// how its answer is offered.
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"
#include "engine/MisspellingSearch.h"

namespace tesselin {

std::optional<CorrectionEngine::MisspellingOffer> CorrectionEngine::OfferForMisspelling(
    std::u16string_view low, bool capitalMidSentence) const {
  if (!misspellingSearch_ || low.size() < MisspellingSearch::kMinLength) return std::nullopt;
  // A word that some list knows, here or in the partner language, is no misspelling.
  if (namesLexicon_.Contains(low) || learnedLexicon_.Contains(low) || (partner_ != nullptr && partner_->Contains(low))) {
    return std::nullopt;
  }
  const SpellingLanguage language = germanRules_ ? SpellingLanguage::German : SpellingLanguage::English;
  const MisspellingAnswer answer = MisspellingSearch(mainLexicon_, language).Find(low);
  if (!answer.present) return std::nullopt;
  MisspellingConfidence confidence;
  confidence.distance = answer.distance;
  confidence.margin = answer.runnerUp ? answer.score - answer.runnerUpScore : MisspellingConfidence::kNoRunnerUp;
  confidence.typedCounts = CountsOf(low);
  confidence.replacementCount = answer.count;
  confidence.capitalMidSentence = capitalMidSentence;
  confidence.firstLetterKept = answer.key[0] == low[0];
  confidence.writtenWithoutUmlauts = germanRules_ && WrittenWithoutUmlauts(low, answer.key);
  MisspellingOffer offer;
  offer.suggestion = mainLexicon_.DisplayForm(answer.key);
  if (answer.runnerUp) offer.alternative = mainLexicon_.DisplayForm(answer.runnerUpKey);
  offer.replace = AppliesByItself(confidence) && answer.count >= MinimumAutoCount(low.size());
  return offer;
}

}  // namespace tesselin
