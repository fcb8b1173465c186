#include "engine/CharCase.h"

namespace tesselin {

namespace {

bool IsUpperLatin(char16_t ch) {
  return (ch >= u'A' && ch <= u'Z') || (ch >= 0x00C0 && ch <= 0x00DE && ch != 0x00D7);
}

bool IsLowerLatin(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= 0x00E0 && ch <= 0x00FE && ch != 0x00F7);
}

}  // namespace

char16_t ToLower(char16_t ch) { return IsUpperLatin(ch) ? static_cast<char16_t>(ch + 32) : ch; }

char16_t ToUpper(char16_t ch) { return IsLowerLatin(ch) ? static_cast<char16_t>(ch - 32) : ch; }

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

int LetterIndex(char16_t ch) {
  if (ch >= u'a' && ch <= u'z') return ch - u'a';
  switch (ch) {
    case 0x00E4: return 26;  // ä
    case 0x00F6: return 27;  // ö
    case 0x00FC: return 28;  // ü
    case 0x00DF: return 29;  // ß
    default: return 30;
  }
}

uint32_t LetterMask(std::u16string_view text) {
  uint32_t mask = 0;
  for (char16_t ch : text) mask |= 1u << LetterIndex(ch);
  return mask;
}

}  // namespace tesselin
