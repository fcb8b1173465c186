// Letter case of the engine: ASCII and Latin-1 letters only, so that every
// platform and every dictionary file agrees on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tesselin {

// 'A'..'Z' and U+00C0..U+00DE except U+00D7 go down by 32; nothing else changes.
char16_t ToLower(char16_t ch);
// 'a'..'z' and U+00E0..U+00FE except U+00F7 go up by 32; nothing else changes.
char16_t ToUpper(char16_t ch);

std::u16string ToLower(std::u16string_view text);
std::u16string ToUpper(std::u16string_view text);
// First character upper-cased, the rest as it is.
std::u16string Capitalize(std::u16string_view text);

// 'a'..'z' -> 0..25, U+00E4 -> 26, U+00F6 -> 27, U+00FC -> 28, U+00DF -> 29, else 30.
int LetterIndex(char16_t ch);
// Bit LetterIndex(ch) for every character (bit 30 collects all others).
uint32_t LetterMask(std::u16string_view text);

}  // namespace tesselin
