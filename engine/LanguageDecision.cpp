/*
 * Picks an engine through the chooser, lets it decide, and falls back to the selected language's
 * engine when the chosen one would overwrite a word that the selected language knows. Decide runs
 * once, or twice when the fallback applies.
 */
#include "engine/LanguageDecision.h"

#include "engine/CharCase.h"

namespace tesselin {

namespace {

// The decision would put another word in place of the typed one.
bool ReplacesByAnotherWord(const Decision& decision) {
  // Comparing in lower case lets a mere change of casing, such as paris to Paris, pass as the same
  // word.
  return decision.replace && !decision.suggestion.empty() &&
         ToLower(decision.suggestion) != ToLower(decision.word);
}

}  // namespace

LanguageDecision DecideInChosenLanguage(const LanguageEngines& engines, std::u16string_view context,
                                        bool reachesDocumentStart, bool selectedIsGerman,
                                        const RecentWords& recent, bool includeCurrent) {
  const Language selected = selectedIsGerman ? Language::German : Language::English;
  const Language chosen = engines.chooser.ChooseLanguage(context, selectedIsGerman, recent, includeCurrent);
  const auto engineFor = [&](Language language) -> const CorrectionEngine& {
    return language == Language::German ? engines.german : engines.english;
  };
  LanguageDecision result{chosen, engineFor(chosen).Decide(context, reachesDocumentStart)};
  if (chosen != selected && ReplacesByAnotherWord(result.decision) &&
      engineFor(selected).MainLexicon().Contains(result.decision.word)) {
    // Language and decision are replaced together, so `language` still names the engine that
    // decided.
    result = {selected, engineFor(selected).Decide(context, reachesDocumentStart)};
  }
  return result;
}

}  // namespace tesselin
