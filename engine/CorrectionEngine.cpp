#include "engine/CorrectionEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/CasingRules.h"
#include "engine/CharCase.h"
#include "common/CharClass.h"
#include "engine/DictionaryImage.h"
#include "engine/DictionaryLoader.h"

namespace tesselin {

namespace {

bool IsApostrophe(char16_t ch) { return ch == u'\'' || ch == u'\u2018' || ch == u'\u2019'; }

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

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

double Log10Frequency(uint32_t frequency) { return std::log10(std::max<double>(frequency, 1.0)); }

}  // namespace

uint32_t MinimumAutoCount(size_t typedLength) {
  if (typedLength <= 2) return 100000;
  if (typedLength == 3) return 20000;
  if (typedLength == 4) return 200;
  return 0;
}

CorrectionEngine::CorrectionEngine()
    : mainTypoModel_(&mainLexicon_),
      namesTypoModel_(&namesLexicon_),
      learnedTypoModel_(&learnedLexicon_),
      counts_(std::make_shared<WordCounts>()),
      partnerCounts_(std::make_shared<WordCounts>()) {}

bool CorrectionEngine::LoadLanguage(std::u16string_view folder, std::u16string_view tag) {
  germanRules_ = tag == u"de_DE";
  if (germanRules_) {
    // The English counts, from the English image when it can be used: the
    // English engine of the process maps it already.
    partnerImage_ = OpenDictionaryImage(folder, u"en_US");
    partnerCounts_ = partnerImage_ ? partnerImage_->counts
                                   : SharedWordCounts(std::u16string(folder) + u"en_US_counts.bin");
  }
  image_ = OpenDictionaryImage(folder, tag);
  if (image_) {
    mainLexicon_ = image_->main;
    namesLexicon_ = image_->names;
    contractions_.Build(image_->contractionsText);
    abbreviations_.Build(image_->abbreviationsText);
    nounMarkers_.Build(image_->nounMarkersText);
    sStems_.Build(image_->sStemsText);
    counts_ = image_->counts;
    return true;  // an image is only made when every file was there
  }
  const std::u16string base = std::u16string(folder) + std::u16string(tag);
  const bool mainLoaded = LoadLexiconFile(mainLexicon_, base + u".txt");
  const bool namesLoaded = LoadLexiconFile(namesLexicon_, base + u"_names.txt");
  const bool contractionsLoaded = LoadContractionsFile(contractions_, base + u"_contractions.txt");
  const bool abbreviationsLoaded = LoadWordSetFile(abbreviations_, base + u"_abbreviations.txt");
  LoadWordSetFile(nounMarkers_, base + u"_noun_markers.txt");
  LoadWordSetFile(sStems_, base + u"_s_stems.txt");
  counts_ = SharedWordCounts(base + u"_counts.bin");
  return mainLoaded && namesLoaded && contractionsLoaded && abbreviationsLoaded;
}

void CorrectionEngine::SetKeyboard(const KeyboardNeighbours& keyboard) {
  mainTypoModel_.SetKeyboard(keyboard);
  namesTypoModel_.SetKeyboard(keyboard);
  learnedTypoModel_.SetKeyboard(keyboard);
}

float CorrectionEngine::CountsOf(std::u16string_view low) const { return counts_->Lookup(low); }

float CorrectionEngine::PartnerCountsOf(std::u16string_view low) const { return partnerCounts_->Lookup(low); }

Candidate CorrectionEngine::BestCandidate(std::u16string_view word) const {
  Candidate main = mainTypoModel_.BestCorrection(word);
  if (learnedLexicon_.Empty() || mainLexicon_.Contains(word)) return main;
  Candidate learned = learnedTypoModel_.BestCorrection(word);
  if (!learned.present) return main;
  if (!main.present) return learned;
  auto rank = [this](const Candidate& candidate) {
    return candidate.similarity + 0.03 * Log10Frequency(WordFrequency(ToLower(candidate.word)));
  };
  return rank(learned) > rank(main) ? learned : main;
}

Decision CorrectionEngine::Decide(std::u16string_view context, bool contextReachesDocumentStart) const {
  Decision decision;

  // Step 1: the word.
  const size_t end = context.size();
  const size_t start = WordStart(context, end);
  decision.start = start;
  if (start == end) return decision;
  const std::u16string_view word = context.substr(start);
  if (!IsDecidableWord(word)) return decision;
  decision.word = std::u16string(word);

  // Step 2: features of the word.
  std::u16string typed(word);
  bool hadCurly = false;
  for (char16_t& ch : typed) {
    if (ch == u'\u2018' || ch == u'\u2019') {
      ch = u'\'';
      hadCurly = true;
    }
  }
  const std::u16string low = ToLower(typed);
  const size_t length = typed.size();
  const bool sentenceStart = IsSentenceStart(context, start, contextReachesDocumentStart);
  const uint32_t wordCount = mainLexicon_.Count(low);
  const bool allCaps = std::count_if(typed.begin(), typed.end(), IsUpperCase) >= 2 &&
                       std::none_of(typed.begin(), typed.end(), IsLowerCase);
  const bool joined = start > 1 && context[start - 2] != u' ' &&
                      (context[start - 1] == u'.' || context[start - 1] == u'/' ||
                       context[start - 1] == u':' || context[start - 1] == u'@');
  bool inLearned = false;
  bool learnedExact = false;
  if (!learnedLexicon_.Empty()) {
    inLearned = learnedLexicon_.Contains(low);
    std::u16string firstLowered = typed;
    firstLowered[0] = ToLower(firstLowered[0]);
    learnedExact = learnedLexicon_.ExactCase(typed) || learnedLexicon_.ExactCase(firstLowered);
  }
  const bool acronymPlural = length > 2 && typed.back() == u's' &&
                             std::all_of(typed.begin(), typed.end() - 1, IsUpperCase);
  const bool isAbbreviation = abbreviations_.Contains(low);
  const bool allAlpha = std::all_of(low.begin(), low.end(), IsAlphabetic);
  bool leave = isAbbreviation || joined || acronymPlural;
  std::u16string stem;
  if (low.size() >= 3) {
    if (EndsWith(low, u"'s")) {
      const std::u16string_view owner = std::u16string_view(low).substr(0, low.size() - 2);
      if (IsSStem(owner) || (!sStems_.Empty() && IsName(owner))) leave = true;
    }
    if (low.back() == u's') stem = low.substr(0, low.size() - 1);
  }
  const bool capitalMidSentence = IsUpperCase(typed[0]) && !allCaps && !sentenceStart;
  const bool nameGenitive = !sStems_.Empty() && !stem.empty() && allAlpha && !allCaps &&
                            !mainLexicon_.ExactCase(low) && !inLearned && IsName(stem) && !IsName(low);

  // Step 3: the partner language (German engine only).
  if (partner_ != nullptr && !leave) {
    const uint32_t partnerCount = partner_->Count(low);
    if (typed == low && mainLexicon_.Contains(low) && !mainLexicon_.ExactCase(low) &&
        partner_->ExactCase(low) && partnerCount >= 1000ull * mainLexicon_.Count(low)) {
      leave = true;
    } else if (!mainLexicon_.Contains(low) && static_cast<int64_t>(partnerCount) >= partnerThreshold_ &&
               !SwapBeatsPartner(low)) {
      if (!CompletionBeatsPartner(low, partnerCount)) leave = true;
    }
  }

  // Step 4: exits that need no search.
  const bool skip = leave || nameGenitive || learnedExact;
  std::optional<std::u16string> contraction;
  if (!skip) {
    if (const std::u16string* found = contractions_.Find(low)) contraction = *found;
  }
  if (!contraction && !skip && !mainLexicon_.Contains(low) && !stem.empty() && !capitalMidSentence) {
    if (stem.back() == u'e' && mainLexicon_.Contains(low + u"t")) {
      // "lates" is "latest" missing its t, not late's.
    } else if (IsSStem(stem)) {
      contraction = stem + u"'s";
    }
  }
  const bool known = mainLexicon_.Contains(low);
  const bool realWord = known && !skip && !allCaps && !contraction && partner_ != nullptr &&
                        RealWordCheck(low, typed);
  const bool open = !(inLearned || nameGenitive || leave);
  std::optional<std::u16string> fix;
  if (!contraction && wordCount <= 19999 && open && !known) {
    std::u16string nameCase = NameCase(typed);
    if (!nameCase.empty()) fix = std::move(nameCase);
  }
  if (known && !skip && !contraction && !fix) {
    if (!realWord) {
      std::u16string display = mainLexicon_.DisplayForm(low);
      if (display != typed && !mainLexicon_.ExactCase(typed) && !HasInnerCapital(typed) &&
          MatchFirstCase(typed, display) != typed) {
        fix = std::move(display);
      }
    }
    if (!fix && !skip && !nounMarkers_.Empty() && typed == low && mainLexicon_.ExactCase(Capitalize(typed))) {
      const std::u16string previous = PreviousWord(context, start);
      if (!previous.empty() && nounMarkers_.Contains(previous)) fix = Capitalize(typed);
    }
  }
  if (!contraction && !fix && inLearned && !skip && !mainLexicon_.ExactCase(typed)) {
    fix = learnedLexicon_.DisplayForm(low);
  }
  const bool capsLock = length >= 3 && IsLowerCase(typed[0]) &&
                        std::all_of(typed.begin() + 1, typed.end(), IsUpperCase);

  // Step 5: candidates.
  std::optional<Candidate> best;
  auto searchBest = [&] {
    Candidate candidate = BestCandidate(typed);
    if (candidate.present) best = std::move(candidate);
  };
  if (!contraction && !fix) {
    if (capsLock && (!open || known || inLearned)) {
      if (!mainLexicon_.ExactCase(typed)) fix = Capitalize(low);
      if (!fix && open) searchBest();
    } else if (open) {
      searchBest();
    }
  }
  // The names search runs once the pruning of step 6 has settled `best`,
  // which decides how much of its answer can still matter.
  const bool namesWanted = !contraction && !fix && wordCount <= 19999 && !known && open;
  std::optional<Candidate> nameBest;
  const bool searching = !contraction && !fix && !known && open;
  size_t lead = 0;
  while (lead < length && IsUpperCase(typed[lead])) ++lead;
  const bool restLower = lead < length && std::all_of(typed.begin() + lead, typed.end(), IsLowerCase);
  const bool capsPlural = lead > 1 && restLower && length == lead + 1 && typed.back() == u's';
  const std::u16string& countsKey = capsPlural ? stem : low;
  const float typedCounts = CountsOf(countsKey);
  const bool countsCommon =
      typedCounts >= 300.0f && (!best || typedCounts >= 0.0005 * CountsOf(ToLower(best->word)));

  // Step 6: pruning.
  bool keepTyped = false;
  bool droppedForCounts = false;
  bool partnerKnows = false;
  bool englishKept = false;
  bool compound = false;
  bool inflected = false;
  bool acronymKept = false;
  // The rules for `nameBest` that follow from best alone are noted here and
  // applied, in their order, once it is known (below).
  bool namesDropped = false;
  if ((allCaps || capsPlural) && searching && allAlpha && (countsKey.size() <= 4 || countsCommon)) {
    if (countsCommon) {
      best.reset();
      namesDropped = true;
      acronymKept = true;
    } else if (!best) {
      namesDropped = true;
      acronymKept = true;
    } else if (best->edits <= 1 && mainLexicon_.Count(ToLower(best->word)) > 19999) {
      // A near miss of a common word: go on as for any other word.
    } else {
      best.reset();
      namesDropped = true;
      acronymKept = true;
    }
  }
  if (acronymKept) {
    keepTyped = true;
  } else if (capsLock && searching) {
    best.reset();
    namesDropped = true;
  }
  const bool twoCapitals = !capsPlural && lead == 2 && restLower && length > 3 && searching && allAlpha;
  if (searching) {
    if (best && CountsFavourTyped(low, *best)) {
      best.reset();
      droppedForCounts = true;
      partnerKnows = partner_ != nullptr && partner_->Contains(low);
    }
  }
  if (searching && best && best->edits >= 2 && !counts_->Empty() && BestCompletionCount(low) == 0 &&
      !(low.size() > 8 && best->similarity >= 0.84f && typed == low)) {
    const std::u16string bestLow = ToLower(best->word);
    if (CountsOf(bestLow) < 1000.0f && mainLexicon_.Count(bestLow) < 1000) {
      best.reset();
      droppedForCounts = true;
    }
  }
  // With best gone by now, the English-word test below asks nameBest instead.
  const bool bestAtEnglishTest = best.has_value();
  bool namesDroppedAsEnglish = false;
  if (searching && !keepTyped && best) {
    if (EnglishWordInGerman(low, *best)) {
      best.reset();
      namesDroppedAsEnglish = true;
      englishKept = true;
    }
  }
  bool namesDroppedAsGerman = false;
  bool nounSuffixFix = false;
  if (germanRules_ && searching) {
    const bool close = best && (1.0 - static_cast<double>(best->similarity)) * low.size() <= 1.01;
    const GermanInflectionResult inflection = GermanInflection(low);
    inflected = inflection.stemLength > 0 &&
                (inflection.strong || !close ||
                 StartsWith(ToLower(best->word), std::u16string_view(low).substr(0, inflection.stemLength)));
    compound = !close && !inflected && IsCompound(low);
    if (compound || inflected) {
      best.reset();
      namesDroppedAsGerman = true;
      if ((compound || inflection.noun) && IsLowerCase(typed[0])) fix = Capitalize(typed);
    } else {
      nounSuffixFix = IsLowerCase(typed[0]) && EndsWithNounSuffix(low);
    }
  }
  // The names search and its rules of this step. A names answer matters to
  // the English-word test only without best, to the noun-suffix rule when
  // that rule is waiting for a count drop, and to step 7 when it is not
  // dropped with best; there, next to best, only when it reaches best's
  // similarity.
  const bool namesForEnglishTest = !bestAtEnglishTest && !keepTyped;
  const bool namesForNounSuffix = nounSuffixFix && !droppedForCounts;
  const bool namesReachStep7 = !namesDroppedAsEnglish && !namesDroppedAsGerman;
  if (namesWanted && !namesDropped && (namesReachStep7 || namesForEnglishTest || namesForNounSuffix)) {
    const float reach = best && !namesForNounSuffix ? best->similarity : 0.0f;
    Candidate candidate = namesTypoModel_.BestCorrection(typed, reach);
    if (candidate.present) nameBest = std::move(candidate);
    if (nameBest && CountsFavourTyped(low, *nameBest)) {
      nameBest.reset();
      droppedForCounts = true;
    }
    if (nameBest && namesForEnglishTest && EnglishWordInGerman(low, *nameBest)) {
      nameBest.reset();
      englishKept = true;
    }
    if (!namesReachStep7) nameBest.reset();
  }
  if (nounSuffixFix && droppedForCounts) fix = Capitalize(typed);

  // Step 7: name or word.
  bool preferName = false;
  if (nameBest) {
    preferName = !best || nameBest->similarity > best->similarity ||
                 (nameBest->similarity == best->similarity &&
                  (ToLower(nameBest->word) == ToLower(best->word) ||
                   mainLexicon_.Count(ToLower(best->word)) < 20000));
  }

  // Step 8: completions.
  std::vector<CompletionEntry> completions = CompletionList(typed);
  const std::vector<CompletionEntry> offered = completions;
  if (contraction || fix || preferName) completions.clear();
  if (best && !completions.empty()) {
    const std::u16string bestLow = ToLower(best->word);
    const std::u16string first = ToLower(completions.front().word);
    const bool bestIsCompletion = low.size() < bestLow.size() && StartsWith(bestLow, low);
    const double diff = static_cast<double>(first.size()) - static_cast<double>(length);
    const uint32_t bestFrequency = WordFrequency(bestLow);
    const uint32_t firstFrequency = WordFrequency(first);
    const double scoreBest = best->similarity + 0.03 * Log10Frequency(bestFrequency);
    const double scoreFirst = 0.03 * Log10Frequency(firstFrequency);
    const bool sameLengthWin = low.size() == bestLow.size() && diff <= 1.0 &&
                               (1.0 - static_cast<double>(best->similarity)) * low.size() <= 0.351 &&
                               bestFrequency >= firstFrequency;
    const uint32_t minimum = MinimumAutoCount(low.size());
    const bool bestStrong =
        bestFrequency >= minimum &&
        (firstFrequency < minimum ||
         (firstFrequency <= 999 && low.size() <= 4 && bestFrequency >= 100ull * firstFrequency));
    if (!sameLengthWin && !bestStrong &&
        (bestIsCompletion ||
         scoreBest < scoreFirst + (1.0 - 0.25 * diff / static_cast<double>(first.size())))) {
      best.reset();
    }
  }
  if (best) completions.clear();

  // Step 9: the choice.
  auto firstOtherOffer = [&offered](std::u16string_view suggestion) {
    const std::u16string lowSuggestion = ToLower(suggestion);
    for (const CompletionEntry& entry : offered) {
      if (ToLower(entry.word) != lowSuggestion) return entry.word;
    }
    return std::u16string();
  };
  std::u16string& suggestion = decision.suggestion;
  std::u16string& alternative = decision.alternative;
  bool& replace = decision.replace;
  if (contraction) {
    suggestion = *contraction;
    replace = true;
    alternative = firstOtherOffer(suggestion);
  } else if (fix) {
    suggestion = *fix;
    replace = true;
    alternative = firstOtherOffer(suggestion);
  } else if (preferName) {
    suggestion = Capitalize(nameBest->word);
    replace = true;
    alternative = best && ToLower(best->word) != ToLower(suggestion) ? best->word : firstOtherOffer(suggestion);
  } else if (best) {
    suggestion = best->word;
    replace = true;
    alternative = firstOtherOffer(suggestion);
  } else if (!completions.empty()) {
    suggestion = completions.front().word;
    alternative = completions.size() > 1 ? completions[1].word : std::u16string();
    const std::u16string first = ToLower(suggestion);
    const bool keep =
        (known && !realWord &&
         (mainLexicon_.ExactCase(typed) || HasInnerCapital(typed) ||
          MatchFirstCase(typed, mainLexicon_.DisplayForm(low)) == typed)) ||
        skip || compound || inflected || keepTyped || englishKept ||
        (partnerKnows && length + 2 < suggestion.size()) ||
        (searching && TypedCommonerThan(low, first, 0.3));
    replace = !keep && WordFrequency(first) >= MinimumAutoCount(low.size());
  }

  // Step 10: finishing.
  if (twoCapitals && !replace) {
    alternative = suggestion;
    suggestion = Capitalize(low);
    replace = true;
  }
  if (nameGenitive) {
    suggestion = IsLowerCase(typed[0]) ? Capitalize(typed) : typed;
    replace = suggestion != typed;
    alternative = Capitalize(stem) + u"'s";
  }
  if (allCaps) {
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
  if (sentenceStart && IsLowerCase(typed[0]) && !HasInnerCapital(replace ? suggestion : typed)) {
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
  decision.isCompletion = low.size() < lowSuggestion.size() && StartsWith(lowSuggestion, low);
  if (hadCurly) {
    std::replace(suggestion.begin(), suggestion.end(), u'\'', u'\u2019');
    std::replace(alternative.begin(), alternative.end(), u'\'', u'\u2019');
  }
  return decision;
}

}  // namespace tesselin
