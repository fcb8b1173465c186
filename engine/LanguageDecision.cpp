#include "engine/LanguageDecision.h"

#include <algorithm>

#include "common/CharClass.h"
#include "engine/CasingRules.h"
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

Language OtherThan(Language language) {
  return language == Language::German ? Language::English : Language::German;
}

// The typed word stays. Its start is still capitalised at a sentence start,
// as the engine does for a word it leaves; what the engine offered stays in
// the suggestion window, to be chosen by hand.
void KeepTypedWord(Decision& decision, std::u16string_view context, bool reachesDocumentStart) {
  decision.replace = false;
  decision.replaceIgnoringSentenceStart = false;
  const std::u16string& typed = decision.word;
  if (IsSentenceStart(context, decision.start, reachesDocumentStart) && IsLowerCase(typed.front()) &&
      !HasInnerCapital(typed)) {
    decision.alternative = decision.suggestion;
    decision.suggestion = Capitalize(typed);
    decision.replace = true;
    decision.isCompletion = false;
  }
}

// The deciding language's count of a word this many times the other
// language's count explains the typed word better (as the German engine
// weighs English words).
constexpr uint64_t kExplainsFactor = 30;

// Two neighbouring letters swapped give a far commoner word of `main`.
bool SwapExplains(const Lexicon& main, std::u16string_view low, uint64_t otherCount) {
  if (low.size() < 3) return false;
  std::u16string swapped(low);
  for (size_t i = 0; i + 1 < swapped.size(); ++i) {
    if (swapped[i] == swapped[i + 1]) continue;
    std::swap(swapped[i], swapped[i + 1]);
    const bool explains = main.Count(swapped) >= kExplainsFactor * otherCount;
    std::swap(swapped[i], swapped[i + 1]);
    if (explains) return true;
  }
  return false;
}

// The typed word is the start of a far commoner word of the engine.
bool CompletionExplains(const CorrectionEngine& engine, std::u16string_view low, uint64_t otherCount) {
  if (low.size() <= 1 || !std::all_of(low.begin(), low.end(), IsAlphabetic)) return false;
  return engine.BestCompletionCount(low) >= kExplainsFactor * otherCount;
}

// A letter that English words do not have.
bool IsGermanLetter(char16_t ch) { return LetterIndex(ch) >= 26 && LetterIndex(ch) < 30; }

// How common the other language's main list makes the typed word (`low`
// lower-cased): its count; 0 for an entry listed only in capitals (an
// acronym) typed otherwise; for an older spelling in German letters that the
// other language writes anew (daß for dass), the count of the new spelling.
uint32_t OtherLanguageCount(const CorrectionEngine& other, std::u16string_view typed, std::u16string_view low) {
  const Lexicon& main = other.MainLexicon();
  if (const std::optional<uint32_t> count = main.ListedCount(low)) {
    const std::u16string display = main.DisplayForm(low);
    const bool listedInCapitals = display.size() >= 2 && std::none_of(display.begin(), display.end(), IsLowerCase);
    const bool typedInCapitals = std::none_of(typed.begin(), typed.end(), IsLowerCase);
    return listedInCapitals && !typedInCapitals ? 0 : *count;
  }
  if (std::none_of(low.begin(), low.end(), IsGermanLetter)) return 0;
  const std::optional<std::u16string_view> written = other.Contractions().Find(low);
  return written ? main.Count(ToLower(*written)) : 0;
}

// The decision writes out a contraction of the engine's list (im as I'm,
// dont as don't). The list's other repairs, written without an apostrophe
// (programm as program), are no contractions: they stay shielded.
bool WritesOutOwnContraction(const CorrectionEngine& engine, const Decision& decision) {
  std::u16string low = ToLower(decision.word);
  std::replace_if(low.begin(), low.end(), IsApostrophe, u'\'');
  const std::optional<std::u16string_view> written = engine.Contractions().Find(low);
  return written && std::any_of(written->begin(), written->end(), IsApostrophe) &&
         ToLower(*written) == ToLower(decision.suggestion);
}

// Among the words the user finished before the one at `wordStart`, as the
// chooser scores them, at least one is strong evidence for `language` (a
// word both know, such as "so", is not). One is enough even where the words
// before it are mostly the other's: a sentence begun in `language` after
// lines in the deciding one.
bool StrongWordBefore(const LanguageChooser& chooser, Language language, std::u16string_view context,
                      size_t wordStart, const RecentWords& recent) {
  int32_t englishStrong = 0;
  int32_t germanStrong = 0;
  chooser.LanguageScore(context.substr(0, wordStart), recent, /*includeCurrent=*/false, englishStrong, germanStrong);
  return (language == Language::German ? germanStrong : englishStrong) > 0;
}

}  // namespace

bool IsOtherLanguageWord(const LanguageEngines& engines, Language deciding, std::u16string_view word) {
  const CorrectionEngine& own = engines.For(deciding);
  const CorrectionEngine& other = engines.For(OtherThan(deciding));
  if (own.MainLexicon().Empty() || other.MainLexicon().Empty() || word.empty()) return false;
  std::u16string low = ToLower(word);
  std::replace_if(low.begin(), low.end(), IsApostrophe, u'\'');
  if (own.ListsOwn(low)) return false;
  uint32_t count = OtherLanguageCount(other, word, low);
  std::u16string_view stem = low;
  if (count == 0 && low.size() > 3 && low.ends_with(u"'s")) {
    // The other language's word with an elided "es" (gibt's): unless this
    // language knows the stem, whose owner's s it would be.
    stem.remove_suffix(2);
    if (own.ListsOwn(stem)) return false;
    count = OtherLanguageCount(other, word.substr(0, word.size() - 2), stem);
  }
  const bool capitalised = IsUpperCase(word.front()) && std::any_of(word.begin(), word.end(), IsLowerCase);
  if (count == 0 || (count < kOtherLanguageWordCount && !capitalised)) return false;
  // A slip or an unfinished word of the deciding language explains it better.
  return !SwapExplains(own.MainLexicon(), stem, count) && !CompletionExplains(own, stem, count);
}

LanguageDecision DecideInChosenLanguage(const LanguageEngines& engines, std::u16string_view context,
                                        bool reachesDocumentStart, bool selectedIsGerman,
                                        const RecentWords& recent, bool includeCurrent) {
  const Language selected = selectedIsGerman ? Language::German : Language::English;
  const Language chosen = engines.chooser.ChooseLanguage(context, selectedIsGerman, recent, includeCurrent);
  LanguageDecision result{chosen, engines.For(chosen).Decide(context, reachesDocumentStart)};
  if (chosen != selected && ReplacesByAnotherWord(result.decision) &&
      engines.For(selected).MainLexicon().Contains(result.decision.word)) {
    result = {selected, engines.For(selected).Decide(context, reachesDocumentStart)};
  }
  if (ReplacesByAnotherWord(result.decision) && IsOtherLanguageWord(engines, result.language, result.decision.word)) {
    // The deciding language's own contraction (English im for I'm) is
    // written out as always, unless a word just before it is the other
    // language's (German "und im").
    const bool ownContraction = WritesOutOwnContraction(engines.For(result.language), result.decision);
    if (!ownContraction || StrongWordBefore(engines.chooser, OtherThan(result.language), context,
                                            result.decision.start, recent)) {
      KeepTypedWord(result.decision, context, reachesDocumentStart);
    }
  }
  return result;
}

}  // namespace tesselin
