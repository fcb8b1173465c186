// Character classification of UTF-16 code units: the one place that decides
// what is alphabetic, a digit, upper or lower case. On Windows it is the
// platform's own (IsCharAlphaW, IsCharAlphaNumericW, IsCharUpperW,
// IsCharLowerW, as the key handler uses); natively glibc's C.UTF-8
// classification, with the superscript digits counted as digits as Windows
// does, so both builds agree on ASCII, Latin-1, Greek and Cyrillic.
#pragma once

namespace tesselin {

bool IsAlphabetic(char16_t ch);
// Alphanumeric but not alphabetic: 0-9 and the superscripts U+00B2, U+00B3,
// U+00B9 (on Windows also the decimal digits of other scripts, which glibc
// counts as alphabetic: alphanumeric either way).
bool IsDigit(char16_t ch);
bool IsAlphanumeric(char16_t ch);
bool IsUpperCase(char16_t ch);
bool IsLowerCase(char16_t ch);
// The apostrophes a word may hold after an alphanumeric unit: U+0027 and the
// curly quotes U+2018 and U+2019.
inline bool IsApostrophe(char16_t ch) { return ch == u'\'' || ch == u'\u2018' || ch == u'\u2019'; }

}  // namespace tesselin
