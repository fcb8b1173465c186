/*
 * Applies the single-character rules of the header to whole strings, one code unit at a time, so
 * the length never changes.
 */
#include "engine/CharCase.h"

namespace tesselin {

std::u16string ToLower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& ch : out) ch = ToLower(ch);
  return out;
}

std::u16string ToUpper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& ch : out) ch = ToUpper(ch);
  return out;
}

std::u16string Capitalize(std::u16string_view text) {
  std::u16string out(text);
  if (!out.empty()) out[0] = ToUpper(out[0]);
  return out;
}

uint32_t LetterMask(std::u16string_view text) {
  uint32_t mask = 0;
  // LetterIndex is at most 30, so the shift stays within 32 bits.
  for (char16_t ch : text) mask |= 1u << LetterIndex(ch);
  return mask;
}

}  // namespace tesselin
