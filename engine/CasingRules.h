// Language-neutral casing and sentence rules on UTF-16 text. The rules that
// consult an engine's word lists are CorrectionEngine methods (CasingRules.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace tesselin
