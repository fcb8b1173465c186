// Character classification of UTF-16 code units: the one place that decides
// what is alphabetic, a digit, upper or lower case. On Windows it is the
// platform's wide-character classification; natively an equivalent for the
// same code units, so both builds find the same words.
#pragma once

namespace tesselin {

bool IsAlphabetic(char16_t ch);
bool IsDigit(char16_t ch);
bool IsAlphanumeric(char16_t ch);
bool IsUpperCase(char16_t ch);
bool IsLowerCase(char16_t ch);

}  // namespace tesselin
