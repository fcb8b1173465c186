// The decision for the word before the caret, in its stages: the features of
// the word, the exits that need no search, the candidates, their pruning,
// the choice, and the finishing of the casing.
#include <algorithm>
#include <optional>

#include "common/CharClass.h"
#include "engine/CasingRules.h"
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"
#include "engine/DecisionThresholds.h"
#include "engine/EditCosts.h"

namespace tesselin {

namespace {

// An English word is kept in German text when its partner count is this many
// times the main list's count of it.
constexpr uint64_t kPartnerDominance = 1000;
// The counts table knows a typed word this well: it is a word in its own
// right, unless a candidate is far commoner still.
constexpr float kCommonTypedCounts = 300.0f;
constexpr double kTypedShareOfCandidate = 0.0005;
// Capitals this short are kept as an acronym even when the counts table has
// not seen them.
constexpr size_t kShortAcronymLength = 4;
// A candidate two edits away that both lists find this rare is no correction.
constexpr float kRareCandidateCounts = 1000.0f;
constexpr uint32_t kRareCandidateCount = 1000;
// ... unless the typed word is long, lower-case and this similar to it.
constexpr size_t kLongWordLength = 8;
constexpr float kLongWordSimilarity = 0.84f;
// A German candidate this close, (1 - similarity) x length, is one edit away.
constexpr double kOneEditGap = 1.01;
// A completion wins over a correction unless the correction scores this much
// more, less a quarter of the completion's share of extra letters.
constexpr double kCompletionBonus = 1.0;
constexpr double kCompletionLengthPenalty = 0.25;
// A short correction beats a rare completion that is this many times rarer.
constexpr uint32_t kRareCompletionCount = 1000;
constexpr size_t kShortWordLength = 4;
constexpr uint64_t kStrongCorrectionFactor = 100;
// The typed word keeps its completion when its counts are this share of it.
constexpr double kTypedShareOfCompletion = 0.3;


// Where the word ending at `end` begins: alphanumerics, and apostrophes that
// follow an alphanumeric.
size_t WordStart(std::u16string_view context, size_t end) {
  size_t pos = end;
  while (pos > 0) {
    const char16_t ch = context[pos - 1];
    if (IsAlphanumeric(ch) || (IsApostrophe(ch) && pos >= 2 && IsAlphanumeric(context[pos - 2]))) {
      --pos;
    } else {
      break;
    }
  }
  return pos;
}

// A word with a digit, or without any letter, is nothing to decide.
bool IsDecidableWord(std::u16string_view word) {
  return std::none_of(word.begin(), word.end(), IsDigit) &&
         std::any_of(word.begin(), word.end(), IsAlphabetic);
}

// The lower-cased word before `start` when at least one space separates them.
std::u16string PreviousWord(std::u16string_view context, size_t start) {
  size_t end = start;
  while (end > 0 && context[end - 1] == u' ') --end;
  if (end == start) return {};
  const size_t previousStart = WordStart(context, end);
  const std::u16string_view previous = context.substr(previousStart, end - previousStart);
  if (previous.empty() || !IsDecidableWord(previous)) return {};
  return ToLower(previous);
}

}  // namespace

// The stages below are inlined into Decide, as one body: out of line, the
// hand-over of their results costs a correctly typed word's decision a few
// percent more time.

// What the word itself says: its forms, its casing, where it stands, and
// whether it is to be left as typed before anything is looked for.
struct CorrectionEngine::WordFeatures {
  size_t start = 0;
  // The word with curly apostrophes made straight (`hadCurly`), and lower-cased.
  std::u16string typed;
  bool hadCurly = false;
  std::u16string low;
  size_t length = 0;
  bool sentenceStart = false;
  uint32_t wordCount = 0;
  bool known = false;  // the main list holds it
  bool allCaps = false;
  bool allAlpha = false;
  bool inLearned = false;
  bool learnedExact = false;
  // An abbreviation, a word joined to the one before by . / : @, an acronym
  // plural, an owner's 's of a stem, or an English word in German text.
  bool leave = false;
  // The word without a final s (three letters or more), else empty.
  std::u16string stem;
  bool capitalMidSentence = false;
  // A name's genitive written without the apostrophe.
  bool nameGenitive = false;
  // Typed with caps lock on: a lower-case first letter, the rest capitals.
  bool capsLock = false;
  // The leading capitals, and whether only lower-case letters follow them.
  size_t lead = 0;
  bool restLower = false;
  // An acronym's plural: capitals and a final s.
  bool capsPlural = false;
};

// The answers that need no typo search.
struct CorrectionEngine::QuickExits {
  // The word is left as typed: no search, no fix.
  bool skip = false;
  std::optional<std::u16string> contraction;
  // A known short word that is really the start of a much commoner one.
  bool realWord = false;
  // Neither learned, nor a name's genitive, nor to be left.
  bool open = false;
  // A casing fix: a name's capital, the listed casing, a noun after a marker,
  // the learned casing, or the caps-lock slip undone.
  std::optional<std::u16string> fix;
};

// The typo search's answer and what the pruning reads alongside it.
struct CorrectionEngine::Candidates {
  std::optional<Candidate> best;
  // An unknown open word without an answer so far: the search's answers count.
  bool searching = false;
  // The names search may still find the answer.
  bool namesWanted = false;
  // The typed word's counts are those of a word in its own right.
  bool countsCommon = false;
  // The counts table key of the typed word (the stem of an acronym plural),
  // a view of the word's features.
  std::u16string_view countsKey;
};

// The candidates that survive the rules, and why the others fell.
struct CorrectionEngine::Pruning {
  std::optional<Candidate> best;
  std::optional<Candidate> nameBest;
  bool keepTyped = false;
  bool droppedForCounts = false;
  // The counts table knows the typed word well: a word in its own right.
  bool countsFavourTyped = false;
  bool partnerKnows = false;
  bool englishKept = false;
  bool compound = false;
  bool inflected = false;
  // The German rules capitalise the typed word (a noun).
  bool capitalize = false;
};

// The suggestion before the finishing of its casing.
struct CorrectionEngine::Choice {
  std::u16string suggestion;
  std::u16string alternative;
  bool replace = false;
};

[[gnu::always_inline]] inline
CorrectionEngine::WordFeatures CorrectionEngine::ReadWord(std::u16string_view context, size_t start,
                                                          bool contextReachesDocumentStart) const {
  WordFeatures f;
  f.start = start;
  f.typed = std::u16string(context.substr(start));
  for (char16_t& ch : f.typed) {
    if (ch == u'\u2018' || ch == u'\u2019') {
      ch = u'\'';
      f.hadCurly = true;
    }
  }
  const std::u16string& typed = f.typed;
  f.low = ToLower(typed);
  const std::u16string& low = f.low;
  f.length = typed.size();
  f.sentenceStart = IsSentenceStart(context, start, contextReachesDocumentStart);
  f.wordCount = mainLexicon_.Count(low);
  f.known = mainLexicon_.Contains(low);
  f.allCaps = std::count_if(typed.begin(), typed.end(), IsUpperCase) >= 2 &&
              std::none_of(typed.begin(), typed.end(), IsLowerCase);
  const bool joined = start > 1 && context[start - 2] != u' ' &&
                      (context[start - 1] == u'.' || context[start - 1] == u'/' ||
                       context[start - 1] == u':' || context[start - 1] == u'@');
  if (!learnedLexicon_.Empty()) {
    f.inLearned = learnedLexicon_.Contains(low);
    std::u16string firstLowered = typed;
    firstLowered[0] = ToLower(firstLowered[0]);
    f.learnedExact = learnedLexicon_.ExactCase(typed) || learnedLexicon_.ExactCase(firstLowered);
  }
  const bool acronymPlural = f.length > 2 && typed.back() == u's' &&
                             std::all_of(typed.begin(), typed.end() - 1, IsUpperCase);
  f.allAlpha = std::all_of(low.begin(), low.end(), IsAlphabetic);
  f.leave = abbreviations_.Contains(low) || joined || acronymPlural;
  if (low.size() >= 3) {
    if (low.ends_with(u"'s")) {
      const std::u16string_view owner = std::u16string_view(low).substr(0, low.size() - 2);
      if (Casing().IsSStem(owner) || (!sStems_.Empty() && Casing().IsName(owner))) f.leave = true;
    }
    if (low.back() == u's') f.stem = low.substr(0, low.size() - 1);
  }
  f.capitalMidSentence = IsUpperCase(typed[0]) && !f.allCaps && !f.sentenceStart;
  f.nameGenitive = !sStems_.Empty() && !f.stem.empty() && f.allAlpha && !f.allCaps && !mainLexicon_.ExactCase(low) &&
                   !f.inLearned && Casing().IsName(f.stem) && !Casing().IsName(low);
  if (!f.leave && PartnerLanguageKeeps(f)) f.leave = true;

  f.capsLock = f.length >= 3 && IsLowerCase(typed[0]) && std::all_of(typed.begin() + 1, typed.end(), IsUpperCase);
  while (f.lead < f.length && IsUpperCase(typed[f.lead])) ++f.lead;
  f.restLower = f.lead < f.length && std::all_of(typed.begin() + f.lead, typed.end(), IsLowerCase);
  f.capsPlural = f.lead > 1 && f.restLower && f.length == f.lead + 1 && typed.back() == u's';
  return f;
}

[[gnu::always_inline]] inline
bool CorrectionEngine::PartnerLanguageKeeps(const WordFeatures& f) const {
  if (partner_ == nullptr) return false;
  const std::u16string& low = f.low;
  const uint32_t partnerCount = partner_->Count(low);
  // Written lower-case, the partner's own casing and far commoner there.
  if (f.typed == low && mainLexicon_.Contains(low) && !mainLexicon_.ExactCase(low) && partner_->ExactCase(low) &&
      partnerCount >= kPartnerDominance * mainLexicon_.Count(low)) {
    return true;
  }
  // Unknown here and common enough there, unless a slip or a completion of
  // a German word explains it better.
  return !mainLexicon_.Contains(low) && static_cast<int64_t>(partnerCount) >= partnerThreshold_ &&
         !German().SwapBeatsPartner(low) && !German().CompletionBeatsPartner(low, partnerCount);
}

[[gnu::always_inline]] inline
CorrectionEngine::QuickExits CorrectionEngine::FindQuickExits(std::u16string_view context,
                                                              const WordFeatures& f) const {
  const std::u16string& typed = f.typed;
  const std::u16string& low = f.low;
  QuickExits exits;
  exits.skip = f.leave || f.nameGenitive || f.learnedExact;
  if (!exits.skip) {
    if (const auto found = contractions_.Find(low)) exits.contraction = *found;
  }
  if (!exits.contraction && !exits.skip && !f.known && !f.stem.empty() && !f.capitalMidSentence) {
    if (f.stem.back() == u'e' && mainLexicon_.Contains(low + u"t")) {
      // "lates" is "latest" missing its t, not late's.
    } else if (Casing().IsSStem(f.stem)) {
      exits.contraction = f.stem + u"'s";
    }
  }
  exits.realWord = f.known && !exits.skip && !f.allCaps && !exits.contraction && partner_ != nullptr &&
                   German().RealWordCheck(low, typed);
  exits.open = !(f.inLearned || f.nameGenitive || f.leave);
  std::optional<std::u16string>& fix = exits.fix;
  if (!exits.contraction && f.wordCount < kCommonWordCount && exits.open && !f.known) {
    std::u16string nameCase = Casing().NameCase(typed);
    if (!nameCase.empty()) fix = std::move(nameCase);
  }
  if (f.known && !exits.skip && !exits.contraction && !fix) {
    if (!exits.realWord) {
      std::u16string display = mainLexicon_.DisplayForm(low);
      if (display != typed && !mainLexicon_.ExactCase(typed) && !HasInnerCapital(typed) &&
          MatchFirstCase(typed, display) != typed) {
        fix = std::move(display);
      }
    }
    if (!fix && !nounMarkers_.Empty() && typed == low && mainLexicon_.ExactCase(Capitalize(typed))) {
      const std::u16string previous = PreviousWord(context, f.start);
      if (!previous.empty() && nounMarkers_.Contains(previous)) fix = Capitalize(typed);
    }
  }
  if (!exits.contraction && !fix && f.inLearned && !exits.skip && !mainLexicon_.ExactCase(typed)) {
    fix = learnedLexicon_.DisplayForm(low);
  }
  // A caps-lock slip on a word that is no candidate for a search.
  if (!exits.contraction && !fix && f.capsLock && (!exits.open || f.known || f.inLearned) &&
      !mainLexicon_.ExactCase(typed)) {
    fix = Capitalize(low);
  }
  return exits;
}

[[gnu::always_inline]] inline
CorrectionEngine::Candidates CorrectionEngine::SearchCandidates(const WordFeatures& f,
                                                                const QuickExits& exits) const {
  Candidates found;
  const bool answered = exits.contraction || exits.fix;
  if (!answered && exits.open) {
    Candidate candidate = BestCandidate(f.typed);
    if (candidate.present) found.best = std::move(candidate);
  }
  // The names search runs once the pruning has settled `best`, which decides
  // how much of its answer can still matter.
  found.namesWanted = !answered && f.wordCount < kCommonWordCount && !f.known && exits.open;
  found.searching = !answered && !f.known && exits.open;
  found.countsKey = f.capsPlural ? f.stem : f.low;
  const float typedCounts = CountsOf(found.countsKey);
  found.countsCommon = typedCounts >= kCommonTypedCounts &&
                       (!found.best || typedCounts >= kTypedShareOfCandidate * CountsOf(ToLower(found.best->word)));
  return found;
}

[[gnu::always_inline]] inline
CorrectionEngine::Pruning CorrectionEngine::Prune(const WordFeatures& f, Candidates& found) const {
  const std::u16string& typed = f.typed;
  const std::u16string& low = f.low;
  const bool searching = found.searching;
  Pruning pruning;
  // The pruning takes the search's answer over.
  std::optional<Candidate>& best = pruning.best;
  best = std::move(found.best);
  found.best.reset();

  // Capitals: an acronym the counts table knows, or one too short to tell,
  // is kept, unless the answer is a near miss of a common word.
  // The rules for `nameBest` that follow from best alone are noted here and
  // applied, in their order, once it is known (below).
  bool namesDropped = false;
  bool acronymKept = false;
  if ((f.allCaps || f.capsPlural) && searching && f.allAlpha &&
      (found.countsKey.size() <= kShortAcronymLength || found.countsCommon)) {
    if (found.countsCommon || !best) {
      acronymKept = true;
    } else if (best->edits <= 1 && mainLexicon_.Count(ToLower(best->word)) >= kCommonWordCount) {
      // A near miss of a common word: go on as for any other word.
    } else {
      acronymKept = true;
    }
    if (acronymKept) {
      best.reset();
      namesDropped = true;
    }
  }
  if (acronymKept) {
    pruning.keepTyped = true;
  } else if (f.capsLock && searching) {
    best.reset();
    namesDropped = true;
  }

  // The counts table: a typed word it knows well, or a rare two-edit answer.
  if (searching && best && Casing().CountsFavourTyped(low, *best)) {
    best.reset();
    pruning.droppedForCounts = true;
    pruning.countsFavourTyped = true;
    pruning.partnerKnows = partner_ != nullptr && partner_->Contains(low);
  }
  if (searching && best && best->edits >= 2 && !counts_->Empty() && BestCompletionCount(low) == 0 &&
      !(low.size() > kLongWordLength && best->similarity >= kLongWordSimilarity && typed == low)) {
    const std::u16string bestLow = ToLower(best->word);
    if (CountsOf(bestLow) < kRareCandidateCounts && mainLexicon_.Count(bestLow) < kRareCandidateCount) {
      best.reset();
      pruning.droppedForCounts = true;
    }
  }

  // An English word in German text. With best gone by now, the test asks
  // nameBest instead.
  const bool bestAtEnglishTest = best.has_value();
  bool namesDroppedAsEnglish = false;
  if (searching && !pruning.keepTyped && best && German().EnglishWordInGerman(low, *best)) {
    best.reset();
    namesDroppedAsEnglish = true;
    pruning.englishKept = true;
  }

  // German inflections and compounds are words in their own right.
  bool namesDroppedAsGerman = false;
  bool nounSuffixFix = false;
  if (germanRules_ && searching) {
    const bool close = best && (1.0 - static_cast<double>(best->similarity)) * low.size() <= kOneEditGap;
    const GermanInflectionResult inflection = German().GermanInflection(low);
    pruning.inflected =
        inflection.stemLength > 0 &&
        (inflection.strong || !close ||
         ToLower(best->word).starts_with(std::u16string_view(low).substr(0, inflection.stemLength)));
    pruning.compound = !close && !pruning.inflected && German().IsCompound(low);
    if (pruning.compound || pruning.inflected) {
      best.reset();
      namesDroppedAsGerman = true;
      if ((pruning.compound || inflection.noun) && IsLowerCase(typed[0])) pruning.capitalize = true;
    } else {
      nounSuffixFix = IsLowerCase(typed[0]) && EndsWithNounSuffix(low);
    }
  }

  // The names search and its rules. A names answer matters to the
  // English-word test only without best, to the noun-suffix rule when that
  // rule is waiting for a count drop, and to the choice when it is not
  // dropped with best; there, next to best, only when it reaches best's
  // similarity.
  const bool namesForEnglishTest = !bestAtEnglishTest && !pruning.keepTyped;
  const bool namesForNounSuffix = nounSuffixFix && !pruning.droppedForCounts;
  const bool namesReachChoice = !namesDroppedAsEnglish && !namesDroppedAsGerman;
  std::optional<Candidate>& nameBest = pruning.nameBest;
  if (found.namesWanted && !namesDropped && (namesReachChoice || namesForEnglishTest || namesForNounSuffix)) {
    const float reach = best && !namesForNounSuffix ? best->similarity : 0.0f;
    Candidate candidate = namesTypoModel_.BestCorrection(typed, reach);
    if (candidate.present) nameBest = std::move(candidate);
    if (nameBest && Casing().CountsFavourTyped(low, *nameBest)) {
      nameBest.reset();
      pruning.droppedForCounts = true;
      pruning.countsFavourTyped = true;
    }
    if (nameBest && namesForEnglishTest && German().EnglishWordInGerman(low, *nameBest)) {
      nameBest.reset();
      pruning.englishKept = true;
    }
    if (!namesReachChoice) nameBest.reset();
  }
  if (nounSuffixFix && pruning.droppedForCounts) pruning.capitalize = true;
  return pruning;
}

[[gnu::always_inline]] inline
bool CorrectionEngine::PrefersName(const Pruning& pruning) const {
  const std::optional<Candidate>& nameBest = pruning.nameBest;
  const std::optional<Candidate>& best = pruning.best;
  if (!nameBest) return false;
  return !best || nameBest->similarity > best->similarity ||
         (nameBest->similarity == best->similarity &&
          (ToLower(nameBest->word) == ToLower(best->word) ||
           mainLexicon_.Count(ToLower(best->word)) < kCommonWordCount));
}

[[gnu::always_inline]] inline
bool CorrectionEngine::CompletionBeatsCorrection(const WordFeatures& f, const Candidate& best,
                                                 const CompletionEntry& completion) const {
  const std::u16string& low = f.low;
  const std::u16string bestLow = ToLower(best.word);
  const std::u16string first = ToLower(completion.word);
  const bool bestIsCompletion = low.size() < bestLow.size() && bestLow.starts_with(low);
  const double diff = static_cast<double>(first.size()) - static_cast<double>(f.length);
  const uint32_t bestFrequency = WordFrequency(bestLow);
  const uint32_t firstFrequency = WordFrequency(first);
  const double scoreBest = best.similarity + FrequencyScore(bestFrequency);
  const double scoreFirst = FrequencyScore(firstFrequency);
  // A neighbouring-key slip to a word as common, no more than a letter shorter.
  const bool sameLengthWin = low.size() == bestLow.size() && diff <= 1.0 &&
                             (1.0 - static_cast<double>(best.similarity)) * low.size() <= kNeighbourSlipGap &&
                             bestFrequency >= firstFrequency;
  const uint32_t minimum = MinimumAutoCount(low.size());
  const bool bestStrong =
      bestFrequency >= minimum &&
      (firstFrequency < minimum || (firstFrequency < kRareCompletionCount && low.size() <= kShortWordLength &&
                                    bestFrequency >= kStrongCorrectionFactor * firstFrequency));
  return !sameLengthWin && !bestStrong &&
         (bestIsCompletion ||
          scoreBest < scoreFirst + (kCompletionBonus -
                                    kCompletionLengthPenalty * diff / static_cast<double>(first.size())));
}

[[gnu::always_inline]] inline
CorrectionEngine::Choice CorrectionEngine::Choose(const WordFeatures& f, const QuickExits& exits,
                                                  const Candidates& found, Pruning pruning) const {
  const std::u16string& typed = f.typed;
  const std::u16string& low = f.low;
  const bool preferName = PrefersName(pruning);
  std::optional<Candidate>& best = pruning.best;

  // Completions: offered unless something else answers, and then only when
  // the correction does not hold its own against the first of them.
  std::vector<CompletionEntry> completions = CompletionList(typed);
  const std::vector<CompletionEntry> offered = completions;
  if (exits.contraction || exits.fix || preferName) completions.clear();
  if (best && !completions.empty() && CompletionBeatsCorrection(f, *best, completions.front())) best.reset();
  if (best) completions.clear();

  auto firstOtherOffer = [&offered](std::u16string_view suggestion) {
    const std::u16string lowSuggestion = ToLower(suggestion);
    for (const CompletionEntry& entry : offered) {
      if (ToLower(entry.word) != lowSuggestion) return entry.word;
    }
    return std::u16string();
  };
  Choice choice;
  std::u16string& suggestion = choice.suggestion;
  std::u16string& alternative = choice.alternative;
  if (exits.contraction) {
    suggestion = *exits.contraction;
    choice.replace = true;
    alternative = firstOtherOffer(suggestion);
  } else if (exits.fix) {
    suggestion = *exits.fix;
    choice.replace = true;
    alternative = firstOtherOffer(suggestion);
  } else if (preferName) {
    suggestion = Capitalize(pruning.nameBest->word);
    choice.replace = true;
    alternative = best && ToLower(best->word) != ToLower(suggestion) ? best->word : firstOtherOffer(suggestion);
  } else if (best) {
    suggestion = best->word;
    choice.replace = true;
    alternative = firstOtherOffer(suggestion);
  } else if (!completions.empty()) {
    suggestion = completions.front().word;
    alternative = completions.size() > 1 ? completions[1].word : std::u16string();
    const std::u16string first = ToLower(suggestion);
    const bool keep =
        (f.known && !exits.realWord &&
         (mainLexicon_.ExactCase(typed) || HasInnerCapital(typed) ||
          MatchFirstCase(typed, mainLexicon_.DisplayForm(low)) == typed)) ||
        exits.skip || pruning.compound || pruning.inflected || pruning.keepTyped || pruning.englishKept ||
        (pruning.partnerKnows && f.length + 2 < suggestion.size()) ||
        (found.searching && Casing().TypedCommonerThan(low, first, kTypedShareOfCompletion));
    choice.replace = !keep && WordFrequency(first) >= MinimumAutoCount(low.size());
  }
  return choice;
}

[[gnu::always_inline]] inline
void CorrectionEngine::Finish(const WordFeatures& f, const Candidates& found, Choice choice,
                              Decision& decision) const {
  const std::u16string& typed = f.typed;
  const std::u16string& low = f.low;
  std::u16string& suggestion = choice.suggestion;
  std::u16string& alternative = choice.alternative;
  bool& replace = choice.replace;
  // Two capitals at the start of a longer word: the second one a slip.
  const bool twoCapitals =
      !f.capsPlural && f.lead == 2 && f.restLower && f.length > 3 && found.searching && f.allAlpha;
  if (twoCapitals && !replace) {
    alternative = suggestion;
    suggestion = Capitalize(low);
    replace = true;
  }
  if (f.nameGenitive) {
    suggestion = IsLowerCase(typed[0]) ? Capitalize(typed) : typed;
    replace = suggestion != typed;
    alternative = Capitalize(f.stem) + u"'s";
  }
  if (f.allCaps) {
    suggestion = ToUpper(suggestion);
    alternative = ToUpper(alternative);
    if (ToLower(suggestion) == low) {
      suggestion.clear();
      replace = false;
    }
  } else if (IsUpperCase(typed[0])) {
    if (!suggestion.empty() && IsLowerCase(suggestion[0])) suggestion = Capitalize(suggestion);
    if (!alternative.empty() && IsLowerCase(alternative[0])) alternative = Capitalize(alternative);
  }
  decision.replaceIgnoringSentenceStart = replace;
  if (f.sentenceStart && IsLowerCase(typed[0]) && !HasInnerCapital(replace ? suggestion : typed)) {
    if (!replace) {
      alternative = suggestion;
      suggestion = Capitalize(typed);
      replace = true;
    } else {
      suggestion = Capitalize(suggestion);
    }
    alternative = Capitalize(alternative);
  }
  const std::u16string lowSuggestion = ToLower(suggestion);
  decision.isCompletion = low.size() < lowSuggestion.size() && lowSuggestion.starts_with(low);
  if (f.hadCurly) {
    std::replace(suggestion.begin(), suggestion.end(), u'\'', u'\u2019');
    std::replace(alternative.begin(), alternative.end(), u'\'', u'\u2019');
  }
  decision.suggestion = std::move(suggestion);
  decision.alternative = std::move(alternative);
  decision.replace = replace;
}

Decision CorrectionEngine::Decide(std::u16string_view context, bool contextReachesDocumentStart) const {
  Decision decision;
  const size_t end = context.size();
  const size_t start = WordStart(context, end);
  decision.start = start;
  if (start == end) return decision;
  const std::u16string_view word = context.substr(start);
  if (!IsDecidableWord(word)) return decision;
  decision.word = std::u16string(word);

  const WordFeatures features = ReadWord(context, start, contextReachesDocumentStart);
  QuickExits exits = FindQuickExits(context, features);
  Candidates found = SearchCandidates(features, exits);
  Pruning pruning = Prune(features, found);
  if (pruning.capitalize) exits.fix = Capitalize(features.typed);
  // Where the rules keep the typed word as a word in its own right, no
  // other search second-guesses them.
  const bool keptAsWord = pruning.nameBest || pruning.keepTyped || pruning.countsFavourTyped ||
                          pruning.englishKept || pruning.compound || pruning.inflected || pruning.partnerKnows;
  Choice choice = Choose(features, exits, found, std::move(pruning));
  // A word that the typo search has no answer for (it found nothing, or
  // only a rare word two slips away) may be misspelt rather than mistyped:
  // lower-case or capitalised words only, since capitals elsewhere are
  // acronyms or slips the casing rules answer.
  if (choice.suggestion.empty() && found.searching && !keptAsWord && features.lead <= 1 && features.restLower) {
    if (std::optional<MisspellingOffer> offer = OfferForMisspelling(features.low, features.capitalMidSentence)) {
      choice.suggestion = std::move(offer->suggestion);
      choice.alternative = std::move(offer->alternative);
      choice.replace = offer->replace;
    }
  }
  Finish(features, found, std::move(choice), decision);
  return decision;
}

}  // namespace tesselin
