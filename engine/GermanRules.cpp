// The German engine's extra rules; see GermanRules.h.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "engine/GermanRules.h"

namespace tesselin {
namespace {

// A German explanation of a word wins over the English count when its own
// count is this many times greater.
constexpr uint64_t kGermanOverPartner = 30;
// Each noun of a compound is listed at least this often.
constexpr uint32_t kCompoundPartCount = 50;
// The base form of an inflected word, or the other number of a noun, is
// listed at least this often.
constexpr uint32_t kInflectionBaseCount = 10;

// An empty word passes too, so callers check the length themselves.
bool AllAlphabetic(std::u16string_view word) {
  return std::all_of(word.begin(), word.end(), IsAlphabetic);
}

std::u16string Concat(std::u16string_view a, std::u16string_view b) {
  std::u16string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

// The word must end with the suffix: the lengths are subtracted unsigned, without a check. The
// result is a view into `word` and lives no longer than its text.
std::u16string_view WithoutSuffix(std::u16string_view word, std::u16string_view suffix) {
  return word.substr(0, word.size() - suffix.size());
}

}  // namespace

// Treats the word as a possible typing slip and tries each neighbouring pair in turn. A partner
// count of 5 asks for a German count of 150. A partner count of zero makes the threshold zero, so
// the first unequal pair passes; EnglishWordInGerman therefore calls this only for words the
// partner counts.
bool GermanRules::SwapBeatsPartner(std::u16string_view low) const {
  if (low.size() < 3) return false;
  const uint64_t partnerCount = lists_.partner != nullptr ? lists_.partner->Count(low) : 0;
  std::u16string swapped(low);
  for (size_t i = 0; i + 1 < swapped.size(); ++i) {
    // Swapping equal letters would give the word itself and weigh its own German count.
    if (swapped[i] == swapped[i + 1]) continue;
    std::swap(swapped[i], swapped[i + 1]);
    const bool beats = lists_.main->Count(swapped) >= kGermanOverPartner * partnerCount;
    // Undone before the next step, so that every trial differs from the word by one swap only.
    std::swap(swapped[i], swapped[i + 1]);
    if (beats) return true;
  }
  return false;
}

bool GermanRules::CompletionBeatsPartner(std::u16string_view low, uint32_t partnerCount) const {
  if (low.size() <= 1 || partnerCount == 0 || !AllAlphabetic(low)) return false;
  return lists_.BestCompletionCount(low) >= kGermanOverPartner * partnerCount;
}

// True keeps the typed word. The early exits reject words that a German slip or completion
// explains; what remains weighs the English evidence `e` against the candidate's German count `g`,
// more leniently the further the candidate is from the typed word.
bool GermanRules::EnglishWordInGerman(std::u16string_view low, const Candidate& candidate) const {
  if (lists_.partner == nullptr || lists_.partnerCounts->Empty()) return false;
  if (low.size() <= 2 || !AllAlphabetic(low)) return false;
  if (low.size() <= 3 && candidate.edits <= 1) return false;
  if (lists_.partner->Count(low) >= 1 && SwapBeatsPartner(low)) return false;

  const std::u16string c = ToLower(candidate.word);
  // The candidate merely continues the typed letters, so the word may be unfinished.
  if (low.size() < c.size() && std::u16string_view(c).starts_with(low)) return false;

  double e = lists_.PartnerCountsOf(low);
  const uint32_t f = lists_.BestCompletionCount(low);
  if (f >= 1) {
    // A German completion counted 1000 times asks for English evidence of at least 300.
    if (e < 0.3 * f) return false;
  } else if (c.size() >= low.size()) {
    // Without any German completion the word may be an English stem with German endings. Such
    // indirect evidence counts a fifth: a stem count of 500 gives 100.
    e = std::max(e, static_cast<double>(PartnerStemCounts(low)) / 5.0);
  }
  if (e <= 0.0) return false;

  const double g = std::max(static_cast<double>(lists_.main->Count(c)), static_cast<double>(lists_.CountsOf(c)));
  if (candidate.edits <= 1) {
    const bool lengthsDiffer = c.size() != low.size();
    // With equal lengths, the similarity loss times the length tells a cheap edit from a full one.
    // Five letters at similarity 0.9 give 0.5, so `e` must reach `g`; a loss of a whole letter
    // needs only a five-hundredth, 20 against 10000. The bound 0.999 leaves room for rounding.
    const double h =
        lengthsDiffer || (1.0 - candidate.similarity) * static_cast<double>(low.size()) < 0.999 ? 1.0
                                                                                              : 0.002;
    return e >= h * g;
  }
  // A candidate further away needs both bounds: with `g` at 200000, `e` must reach 200, and it may
  // never be below 50.
  return e >= 50.0 && e >= 0.001 * g;
}

// Strips German prefixes and endings and returns the highest count among the stems the partner
// lists in exactly that spelling, or 0. For "gedownloadet" the form without "ge" loses "et" and
// leaves "download".
float GermanRules::PartnerStemCounts(std::u16string_view low) const {
  if (lists_.partner == nullptr) return 0.0f;
  std::u16string_view w = low;
  if (w.starts_with(u"un") && w.size() > 6) w.remove_prefix(2);
  const bool hasGeVariant = w.starts_with(u"ge") && w.size() > 6;

  float result = 0.0f;
  auto consider = [&](std::u16string_view english) {
    if (lists_.partner->ExactCase(english)) result = std::max(result, lists_.PartnerCountsOf(english));
  };

  // The second entry drops "ge"; without that prefix it equals the first and is not visited.
  std::array<std::u16string_view, 2> variants{w, w.substr(hasGeVariant ? 2 : 0)};
  const size_t variantCount = hasGeVariant ? 2 : 1;
  for (size_t vi = 0; vi < variantCount; ++vi) {
    const std::u16string_view v = variants[vi];
    const bool isW = vi == 0;
    // Once a prefix is off, the rest may already be an English participle, as "updated" in
    // "geupdated".
    if (v != low && (v.ends_with(u"ed") || v.ends_with(u"t")) && v.size() >= 4) consider(v);

    for (std::u16string_view x : {u"en", u"n", u"est", u"st", u"et", u"t", u"ed"}) {
      if (!v.ends_with(x)) continue;
      // After "ge" is dropped only participle endings make sense.
      if (!isW && x != u"t" && x != u"et" && x != u"ed") continue;
      const std::u16string_view s = WithoutSuffix(v, x);
      if (x == u"n") {
        // A bare "n" is taken off only after an "e", as in "updaten" for "update".
        if (s.size() > 4 && s.ends_with(u"e")) consider(s);
        continue;
      }
      if (x == u"t" && s.ends_with(u"s")) continue;
      if (s.size() >= 4) consider(s);
      // Restores the silent "e" that the participle lost: "gemanagt" gives "manag", then "manage".
      if (hasGeVariant && !isW && x != u"en" && s.size() > 3) consider(Concat(s, u"e"));
    }
  }
  return result;
}

bool GermanRules::RealWordCheck(std::u16string_view low, std::u16string_view typed) const {
  if (lists_.partner == nullptr) return false;
  if (low.size() < 2 || low.size() > 4 || !AllAlphabetic(low)) return false;
  const bool typedIsLow = typed == low;
  // Typed in another case than `low`, the word qualifies only if the lower-case form is listed and
  // the typed form is not.
  if (!(lists_.main->ExactCase(low) || typedIsLow)) return false;
  if (!(typedIsLow || !lists_.main->ExactCase(typed))) return false;

  const uint64_t a = lists_.main->Count(low);
  const uint64_t b = lists_.BestCompletionCount(low);
  if (a == 0 || b == 0) return false;
  // A word this common in English needs stronger proof. Otherwise a count of 20 asks for a
  // completion count of 1000 at two or three letters and 6000 at four.
  if (lists_.partner->Count(low) > 99999) return a >= 1000 && b >= 300 * a;
  return low.size() < 4 ? b >= a * 50 : b >= a * 300;
}

// Tries noun suffixes, then verb endings, then a plain "s", and returns the first match. The stem
// length excludes the whole suffix: "zeitungen" with "zeitung" listed often enough gives 4.
GermanInflectionResult GermanRules::GermanInflection(std::u16string_view low) const {
  for (const auto& [singular, plural] : NounSuffixPairs) {
    if (low.ends_with(plural) &&
        lists_.main->Count(Concat(WithoutSuffix(low, plural), singular)) >= kInflectionBaseCount) {
      return {low.size() - plural.size(), true, true};
    }
    if (low.ends_with(singular) &&
        lists_.main->Count(Concat(WithoutSuffix(low, singular), plural)) >= kInflectionBaseCount) {
      return {low.size() - singular.size(), true, true};
    }
  }

  for (std::u16string_view x : InflectionEndings) {
    // At least three letters must remain as the stem.
    if (!low.ends_with(x) || low.size() < x.size() + 3) continue;
    const std::u16string_view s = WithoutSuffix(low, x);
    const std::u16string infinitive = Concat(s, u"en");
    const bool formIsInfinitive = lists_.main->ExactCase(infinitive);
    // The infinitive is preferred; the form in "t" stands in when it is not listed.
    const std::u16string form = formIsInfinitive ? infinitive : Concat(s, u"t");
    if (!lists_.main->ExactCase(form)) continue;
    const uint32_t q = lists_.main->Count(form);
    const bool ierVerb = s.size() >= 3 && s.ends_with(u"ier") && q >= kInflectionBaseCount;
    // The ending "e" alone is weak evidence, so a regular participle or past must be listed too:
    // "mache" needs "machen" and "gemacht" or "machte".
    const bool weakVerb = x == u"e" && formIsInfinitive && q >= 100 &&
                          (lists_.main->Contains(Concat(Concat(u"ge", s), u"t")) ||
                           lists_.main->Contains(Concat(Concat(u"ge", s), u"et")) ||
                           lists_.main->Contains(Concat(s, u"te")));
    const bool longWord = low.size() >= 8 && q >= kInflectionBaseCount;
    if (ierVerb || weakVerb || longWord) return {s.size(), false, true};
  }

  if (low.size() >= 5 && low.ends_with(u"s") && !low.ends_with(u"ss")) {
    const std::u16string_view s = low.substr(0, low.size() - 1);
    // The capitalised entry shows that the base is a noun, as "Auto" for "autos". Here `strong`
    // stays false.
    if (s.size() >= 4 && lists_.main->Count(s) >= 20 && lists_.main->ExactCase(Capitalize(s))) {
      return {low.size() - 1, true, false};
    }
  }
  return {};
}

// Tries every split that leaves four letters on both sides. The tail must be a noun; the head may
// be a noun, a shortened noun, a verb stem or a noun with a linking element.
bool GermanRules::IsCompound(std::u16string_view low) const {
  auto isNounPart = [this](std::u16string_view part) {
    return part.size() >= 4 && lists_.main->Count(part) >= kCompoundPartCount &&
           lists_.main->ExactCase(Capitalize(part));
  };
  // Also keeps the unsigned subtraction in the loop condition from wrapping on very short words.
  if (low.size() < 8) return false;
  for (size_t i = 4; low.size() - i >= 4; ++i) {
    const std::u16string_view head = low.substr(0, i);
    const std::u16string_view tail = low.substr(i);
    if (!isNounPart(tail)) continue;
    // The head may have lost its final "e": "schulbuch" splits into "schul", from "schule", and
    // "buch".
    if (isNounPart(head) || isNounPart(Concat(head, u"e"))) return true;
    // A verb stem can be the head, as "schreib" from "schreiben" in "schreibtisch", or "lese"
    // beside "lesen" in "lesebrille".
    if (!head.starts_with(u"ge")) {
      const std::u16string withEn = Concat(head, u"en");
      if (lists_.main->ExactCase(withEn) && lists_.main->Count(withEn) >= kCompoundPartCount) return true;
      if (head.ends_with(u"e") && lists_.main->ExactCase(head) && lists_.main->Count(head) >= kCompoundPartCount &&
          lists_.main->Count(Concat(head, u"n")) >= kCompoundPartCount) {
        return true;
      }
    }
    for (std::u16string_view link : LinkingSuffixes) {
      // "arbeitszimmer" passes here: "arbeits" without its "s" is "arbeit".
      if (head.size() > link.size() && head.ends_with(link) && isNounPart(WithoutSuffix(head, link))) {
        return true;
      }
    }
  }
  return false;
}

// Looks at the spelling alone, not at the lists.
bool EndsWithNounSuffix(std::u16string_view low) {
  return std::any_of(NounSuffixPairs.begin(), NounSuffixPairs.end(), [low](const auto& pair) {
    return low.ends_with(pair.first) || low.ends_with(pair.second);
  });
}

}  // namespace tesselin
