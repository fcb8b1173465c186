// The fixed suffix tables of the German rules (CorrectionEngine methods in
// GermanRules.cpp), each in the order the rules try them.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace tesselin {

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

}  // namespace tesselin
