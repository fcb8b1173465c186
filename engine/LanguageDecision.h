// The decision for the word before the caret in the language the chooser
// picks, with two guards for text in both languages: a word that the user's
// selected language knows is never taken by the other language's engine as
// a typo of one of its own words (German "und" is no English "under"), and
// no engine puts its own word in place of a common word of the other
// language, so that the words the user finishes, and with them the chooser's
// evidence, stay in the language they were typed in. Both the text service
// and the tools decide through here.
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

  const CorrectionEngine& For(Language language) const {
    return language == Language::German ? german : english;
  }
};

// A word of the other language's main list at least this common shields
// the word from the deciding engine: rarer entries are often typos of this
// language's words. Typed with a capital first letter (a German noun, a
// name, a sentence start), any entry there shields it.
inline constexpr uint32_t kOtherLanguageWordCount = 1000;

// Both engines are loaded, the word as typed is in the main list of the
// language that is not `deciding` (with at least kOtherLanguageWordCount
// when it begins lower-case), `deciding`'s lists do not hold it as their own
// (ListsOwn), and no slip or unfinished word of `deciding` explains it better.
bool IsOtherLanguageWord(const LanguageEngines& engines, Language deciding, std::u16string_view word);

// ChooseLanguage, then Decide with that language's engine. When that engine
// is not the selected language's, and it would replace the word by another
// word (not only another casing) that the selected language's main list
// knows as typed, the selected language's engine decides the word instead.
// Whichever engine decides, it does not replace a word of the other language
// (IsOtherLanguageWord) by another word: the typed word stays (capitalised at
// a sentence start), and what the engine offered is only shown. Its own
// contraction (im for I'm) it still writes out, unless one of the words the
// chooser scores before it (the word itself left out) is strong evidence for
// the other language.
LanguageDecision DecideInChosenLanguage(const LanguageEngines& engines, std::u16string_view context,
                                        bool reachesDocumentStart, bool selectedIsGerman,
                                        const RecentWords& recent, bool includeCurrent);

}  // namespace tesselin
