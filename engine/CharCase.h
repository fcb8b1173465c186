// Letter case of the engine: ASCII and Latin-1 letters only, so that every
// platform and every dictionary file agrees on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tesselin {

// 'A'..'Z' and U+00C0..U+00DE except U+00D7 go down by 32; nothing else changes.
inline char16_t ToLower(char16_t ch) {
  const bool upper = (ch >= u'A' && ch <= u'Z') || (ch >= 0x00C0 && ch <= 0x00DE && ch != 0x00D7);
  return upper ? static_cast<char16_t>(ch + 32) : ch;
}
// 'a'..'z' and U+00E0..U+00FE except U+00F7 go up by 32; nothing else changes.
inline char16_t ToUpper(char16_t ch) {
  const bool lower = (ch >= u'a' && ch <= u'z') || (ch >= 0x00E0 && ch <= 0x00FE && ch != 0x00F7);
  return lower ? static_cast<char16_t>(ch - 32) : ch;
}

std::u16string ToLower(std::u16string_view text);
std::u16string ToUpper(std::u16string_view text);
// First character upper-cased, the rest as it is.
std::u16string Capitalize(std::u16string_view text);

namespace detail {
struct LetterTable {
  uint8_t index[256];
  constexpr LetterTable() : index() {
    for (int ch = 0; ch < 256; ++ch) index[ch] = 30;
    for (int ch = 'a'; ch <= 'z'; ++ch) index[ch] = static_cast<uint8_t>(ch - 'a');
    index[0xE4] = 26;  // ä
    index[0xF6] = 27;  // ö
    index[0xFC] = 28;  // ü
    index[0xDF] = 29;  // ß
  }
};
inline constexpr LetterTable kLetterTable;
}  // namespace detail

// 'a'..'z' -> 0..25, U+00E4 -> 26, U+00F6 -> 27, U+00FC -> 28, U+00DF -> 29, else 30.
inline int LetterIndex(char16_t ch) { return ch < 256 ? detail::kLetterTable.index[ch] : 30; }
// Bit LetterIndex(ch) for every character (bit 30 collects all others).
uint32_t LetterMask(std::u16string_view text);

}  // namespace tesselin
