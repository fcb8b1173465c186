// The German engine's extra rules, over its lists: inflection and compounds,
// and the checks that keep English words untouched in German text. Rules
// that need the partner (the English main lexicon) are off without one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/RuleLists.h"
#include "engine/TypoModel.h"

namespace tesselin {

// The fixed suffix tables, each in the order the rules try them.
// (singular, plural) noun suffixes.
inline constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 6> NounSuffixPairs{{
    {u"ion", u"ionen"},
    {u"t\u00e4t", u"t\u00e4ten"},
    {u"ung", u"ungen"},
    {u"heit", u"heiten"},
    {u"keit", u"keiten"},
    {u"schaft", u"schaften"},
}};

// Verb and adjective endings, longest forms of a family first.
inline constexpr std::array<std::u16string_view, 13> InflectionEndings{
    u"enden", u"endem", u"ender", u"endes", u"ende", u"end", u"test",
    u"ten",   u"tet",   u"te",    u"st",    u"t",    u"e"};

// Elements that may join the two nouns of a compound.
inline constexpr std::array<std::u16string_view, 5> LinkingSuffixes{u"s", u"n", u"en", u"er", u"e"};

// The inflection analysis of a German word; stemLength 0 means no analysis.
struct GermanInflectionResult {
  size_t stemLength = 0;
  bool noun = false;
  bool strong = false;
};

// `low` ends with one of the noun suffixes (singular or plural).
bool EndsWithNounSuffix(std::u16string_view low);

class GermanRules {
 public:
  explicit GermanRules(const RuleLists& lists) : lists_(lists) {}

  // Swapping an adjacent pair gives a German word 30 times commoner than the English count.
  bool SwapBeatsPartner(std::u16string_view low) const;
  // The best completion is at least 30 times the partner count.
  bool CompletionBeatsPartner(std::u16string_view low, uint32_t partnerCount) const;
  // Keep an English word that the typo search would turn into a German one.
  bool EnglishWordInGerman(std::u16string_view low, const Candidate& candidate) const;
  // English counts evidence for an English word with a German ending.
  float PartnerStemCounts(std::u16string_view low) const;
  // A short known word that is really the start of a much commoner one.
  bool RealWordCheck(std::u16string_view low, std::u16string_view typed) const;
  // Inflection analysis: stem length, noun, strong.
  GermanInflectionResult GermanInflection(std::u16string_view low) const;
  // A freely formed compound of two known nouns.
  bool IsCompound(std::u16string_view low) const;

 private:
  RuleLists lists_;
};

}  // namespace tesselin
