// Casing and sentence rules; see CasingRules.h.
#include "engine/CasingRules.h"

#include <algorithm>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "engine/DecisionThresholds.h"

namespace tesselin {

// Answers casing and sentence questions. The free functions work on text alone, while the
// CasingRules methods read the engine's word lists and counts through the pointers in lists_.
// IsSentenceStart walks back from a word over quotes and blanks and hands a full stop to
// FullStopEndsSentence, which looks up the token before it in this table. The token is lower-cased
// and cut before the stop, so an entry in capitals or with its final stop would never match.
const std::array<std::u16string_view, 28> SentenceAbbreviations = {
    u"z.b", u"d.h", u"u.a",  u"o.a",  u"z.t",  u"u.u",  u"usw", u"bzw", u"ca",  u"vgl",
    u"evtl", u"ggf", u"inkl", u"bspw", u"bzgl", u"zzgl", u"etc", u"nr",  u"dr",  u"prof",
    u"str", u"e.g", u"i.e",  u"vs",   u"mr",   u"mrs",  u"st",  u"approx"};

namespace {

// A word takes 's as a normal form only when listed at least this often, and
// not when its plural in s is this common in the counts table.
constexpr uint32_t kSStemCount = 300;
constexpr float kSStemPluralCounts = 100.0f;
// The share of a one-edit candidate's counts that the typed word needs to be
// kept: near misses need more, other single edits far less.
constexpr double kCloseCandidateShare = 0.1;
constexpr double kOtherCandidateShare = 0.002;
// The gap within which a candidate of another length counts as close.
constexpr double kOneLetterGap = 1.001;

// Line breaks are left out on purpose: IsSentenceStart must still see them after skipping blanks,
// because they open a sentence by themselves.
bool IsBlank(char16_t ch) { return ch == u'\t' || ch == u' ' || ch == u'\u00A0'; }

// The token before a full stop at `dot` decides whether the stop ends a sentence.
bool FullStopEndsSentence(std::u16string_view context, size_t dot) {
  if (dot > 0 && context[dot - 1] == u'.') return false;  // an ellipsis
  size_t tokenStart = dot;
  // Inner stops stay in the token so that dotted abbreviations match whole: in "Das ist z.B. " the
  // walk goes from 11 back to 8 and yields "z.B", which is found as "z.b".
  while (tokenStart > 0 && (IsAlphanumeric(context[tokenStart - 1]) || context[tokenStart - 1] == u'.')) {
    --tokenStart;
  }
  const std::u16string_view token = context.substr(tokenStart, dot - tokenStart);
  // No token is left when a bracket or quote stands before the stop, as in "(see below).", and
  // that stop ends the sentence.
  if (token.empty()) return true;
  // Only pure digits count here: "3." does not end a sentence, but "3.12." does, as its token
  // contains a stop.
  if (std::all_of(token.begin(), token.end(), IsDigit)) return false;  // an ordinal
  if (token.size() == 1 && IsAlphabetic(token[0])) return false;      // an initial
  const std::u16string lower = ToLower(token);
  return std::find(SentenceAbbreviations.begin(), SentenceAbbreviations.end(), lower) ==
         SentenceAbbreviations.end();
}

}  // namespace

bool IsQuoteOrBracket(char16_t ch) {
  switch (ch) {
    case u'"': case u'\'': case u'\u201C': case u'\u201D': case u'\u201E': case u'\u201A':
    case u'\u2018': case u'\u2019': case u'\u00AB': case u'\u00BB': case u'\u2039': case u'\u203A':
    case u'(': case u')': case u'[': case u']': case u'{': case u'}':
      return true;
    default:
      return false;
  }
}

bool HasInnerCapital(std::u16string_view s) {
  for (size_t i = 1; i < s.size(); ++i) {
    if (IsUpperCase(s[i]) && IsLowerCase(s[i - 1])) return true;
  }
  return false;
}

std::u16string MatchFirstCase(std::u16string_view typed, std::u16string_view replacement) {
  if (!typed.empty() && !replacement.empty() && IsUpperCase(typed[0]) && IsLowerCase(replacement[0])) {
    return Capitalize(replacement);
  }
  return std::u16string(replacement);
}

bool IsSentenceStart(std::u16string_view context, size_t start, bool contextReachesDocumentStart) {
  // A start beyond the text is treated as its end.
  size_t pos = std::min(start, context.size());
  while (pos > 0 && IsQuoteOrBracket(context[pos - 1])) --pos;
  // Nothing is known of what precedes a cut-off context, so only one that reaches the document's
  // start counts as a sentence start.
  if (pos == 0) return contextReachesDocumentStart;
  bool passedBlank = false;
  while (pos > 0 && IsBlank(context[pos - 1])) {
    --pos;
    passedBlank = true;
  }
  if (pos == 0) return contextReachesDocumentStart;
  if (context[pos - 1] == u'\n' || context[pos - 1] == u'\r') return true;
  // This must follow the line break test, which needs no blank. It keeps the "com" in
  // "example.com" from opening a sentence.
  if (!passedBlank) return false;
  while (pos > 0 && IsQuoteOrBracket(context[pos - 1])) --pos;
  if (pos == 0) return false;
  switch (context[pos - 1]) {
    case u'!':
    case u'?':
      return true;
    case u'.':
      return FullStopEndsSentence(context, pos - 1);
    default:
      return false;
  }
}

bool CasingRules::IsName(std::u16string_view word) const {
  if (lists_.names->Contains(word)) return true;
  if (lists_.partner == nullptr) return false;
  const std::u16string capitalized = Capitalize(word);
  // True only for a word typed with a small first letter: if it is already capitalised, both forms
  // are the same and the conditions exclude each other.
  return lists_.main->ExactCase(capitalized) && !lists_.main->ExactCase(word) &&
         lists_.partner->ExactCase(capitalized) && !lists_.partner->ExactCase(word);
}

// The whole word is lower-cased first, so for a listed name "PARIS" and "pARIS" both give "Paris".
// Empty means nothing to change.
std::u16string CasingRules::NameCase(std::u16string_view typed) const {
  const std::u16string low = ToLower(typed);
  if (!lists_.names->Contains(low)) return {};
  std::u16string capitalized = Capitalize(low);
  if (capitalized == typed) return {};
  return capitalized;
}

// An empty list switches the rule off. Otherwise a listed word is accepted first, then an entry
// with a leading hyphen excludes its word, and only then do the counts and endings decide.
bool CasingRules::IsSStem(std::u16string_view word) const {
  if (lists_.sStems->Empty() || word.size() <= 1) return false;
  if (lists_.sStems->Contains(word)) return true;
  std::u16string excluded = u"-";
  excluded += word;
  if (lists_.sStems->Contains(excluded)) return false;
  if (!lists_.main->ExactCase(word) || lists_.main->Count(word) < kSStemCount) return false;
  // The same buffer serves both tests: "nice" is refused if "nicer" is listed, and "house" if
  // "houses" is common in the counts table.
  if (word.back() == u'e') {
    std::u16string longer(word);
    longer += u'r';
    if (lists_.main->ExactCase(longer)) return false;
    longer.back() = u's';
    if (lists_.CountsOf(longer) >= kSStemPluralCounts) return false;
  }
  if (word.back() == u't') return true;
  // Other endings need three letters, no capitalised form in the main lexicon and no entry among
  // the noun markers.
  if (word.size() >= 3 && !lists_.main->ExactCase(Capitalize(word))) return !lists_.nounMarkers->Contains(word);
  return false;
}

bool CasingRules::CountsFavourTyped(std::u16string_view low, const Candidate& candidate) const {
  const std::u16string candidateLow = ToLower(candidate.word);
  const double length = static_cast<double>(low.size());
  // Turns the similarity back into an edit cost in letters: 0.75 over 4 letters gives 1.0. Float
  // rounding can push a cost of one slightly above 1, as with 0.9 over 10 letters, which
  // kOneLetterGap still admits.
  const double gap = (1.0 - static_cast<double>(candidate.similarity)) * length;
  bool close;
  if (low.ends_with(u"em") && candidateLow.size() == low.size() &&
      std::u16string_view(candidateLow).substr(0, low.size() - 1) == low.substr(0, low.size() - 1) &&
      candidateLow.back() == u'n') {
    close = false;  // a dative -em read as -en is no near miss
  } else {
    close = gap <= kNeighbourSlipGap || (candidateLow.size() != low.size() && gap <= kOneLetterGap);
  }
  // Against a candidate with counts of 5000, the typed word needs 500 when close and 10 otherwise.
  // Beyond one edit the factor is 0, so being in the counts table at all is enough, given four
  // letters.
  const double factor = candidate.edits <= 1 ? (close ? kCloseCandidateShare : kOtherCandidateShare) : 0.0;
  const double typedCounts = lists_.CountsOf(low);
  return low.size() >= 4 && typedCounts > 0.0 && typedCounts >= factor * lists_.CountsOf(candidateLow);
}

bool CasingRules::TypedCommonerThan(std::u16string_view low, std::u16string_view other, double factor) const {
  const double typedCounts = lists_.CountsOf(low);
  return low.size() > 3 && typedCounts > 0.0 && typedCounts >= factor * lists_.CountsOf(other);
}

}  // namespace tesselin
