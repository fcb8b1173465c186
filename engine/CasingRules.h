// Casing and sentence rules on UTF-16 text: the language-neutral ones, and
// those that consult an engine's word lists and counts (CasingRules).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/RuleLists.h"
#include "engine/TypoModel.h"

namespace tesselin {

// Words after whose full stop no sentence begins (lower-cased, without the final stop).
extern const std::array<std::u16string_view, 28> SentenceAbbreviations;

// Quotes and brackets that may stand between a sentence end and the next word.
bool IsQuoteOrBracket(char16_t ch);

// Some character after the first is upper-case right after a lower-case one.
bool HasInnerCapital(std::u16string_view s);

// `replacement` with its first character upper-cased when `typed` begins
// upper-case and `replacement` lower-case; otherwise unchanged.
std::u16string MatchFirstCase(std::u16string_view typed, std::u16string_view replacement);

// Whether the word beginning at `start` in `context` opens a sentence.
bool IsSentenceStart(std::u16string_view context, size_t start, bool contextReachesDocumentStart);

// The rules on names, owners' s and counts, over one engine's lists.
class CasingRules {
 public:
  explicit CasingRules(const RuleLists& lists) : lists_(lists) {}

  // Listed as a name, or (German engine) written capitalised in both languages.
  bool IsName(std::u16string_view word) const;
  // The capitalised form of a listed name when it differs from `typed`, else empty.
  std::u16string NameCase(std::u16string_view typed) const;
  // The lower-cased word followed by 's is a normal form.
  bool IsSStem(std::u16string_view word) const;
  // The counts table knows the typed word well enough to drop `candidate`.
  bool CountsFavourTyped(std::u16string_view low, const Candidate& candidate) const;
  // counts(low) is known and at least factor x counts(other); low longer than 3.
  bool TypedCommonerThan(std::u16string_view low, std::u16string_view other, double factor) const;

 private:
  RuleLists lists_;
};

}  // namespace tesselin
