// The decision for the word before the caret in the language the chooser
// picks, with one guard against the chooser's mistakes: a word that the
// user's selected language knows is never taken by the other language's
// engine as a typo of one of its own words (German "und" is no English
// "under"). Both the text service and the tools decide through here.
#pragma once

#include <string_view>

#include "engine/CorrectionEngine.h"
#include "engine/Decision.h"
#include "engine/LanguageChooser.h"

namespace tesselin {

struct LanguageDecision {
  Language language = Language::English;  // the engine that gave `decision`
  Decision decision;
};

struct LanguageEngines {
  const LanguageChooser& chooser;
  const CorrectionEngine& english;
  const CorrectionEngine& german;
};

// ChooseLanguage, then Decide with that language's engine. When that engine
// is not the selected language's, and it would replace the word by another
// word (not only another casing) that the selected language's main list
// knows as typed, the selected language's engine decides the word instead.
LanguageDecision DecideInChosenLanguage(const LanguageEngines& engines, std::u16string_view context,
                                        bool reachesDocumentStart, bool selectedIsGerman,
                                        const RecentWords& recent, bool includeCurrent);

}  // namespace tesselin
