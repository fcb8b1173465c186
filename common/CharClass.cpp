#include "common/CharClass.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <wctype.h>
#endif

namespace tesselin {

#ifdef _WIN32

// The user32 family is what the key handler uses to tell word characters, so
// the engine and the text service agree on every code unit. A digit is what
// is alphanumeric but not alphabetic.
bool IsAlphabetic(char16_t ch) { return IsCharAlphaW(static_cast<WCHAR>(ch)) != FALSE; }
bool IsAlphanumeric(char16_t ch) { return IsCharAlphaNumericW(static_cast<WCHAR>(ch)) != FALSE; }
bool IsDigit(char16_t ch) { return IsAlphanumeric(ch) && !IsAlphabetic(ch); }
bool IsUpperCase(char16_t ch) { return IsCharUpperW(static_cast<WCHAR>(ch)) != FALSE; }
bool IsLowerCase(char16_t ch) { return IsCharLowerW(static_cast<WCHAR>(ch)) != FALSE; }

#else

namespace {

// A private C.UTF-8 locale object: the process's global locale never decides.
// Made once and kept for the life of the process (it is immutable).
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// Without the locale (a minimal C library) only ASCII and Latin-1 are known.
bool FallbackAlpha(char16_t ch) {
  return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == 0x00AA || ch == 0x00B5 ||
         ch == 0x00BA || (ch >= 0x00C0 && ch <= 0x00FF && ch != 0x00D7 && ch != 0x00F7);
}

// Superscript digits count as digits on Windows (C1_DIGIT), so they do here.
bool IsSuperscriptDigit(char16_t ch) { return ch == 0x00B2 || ch == 0x00B3 || ch == 0x00B9; }

}  // namespace

bool IsAlphabetic(char16_t ch) {
  locale_t locale = Utf8Locale();
  if (!locale) return FallbackAlpha(ch);
  return iswalpha_l(static_cast<wint_t>(ch), locale) != 0;
}

bool IsDigit(char16_t ch) { return (ch >= u'0' && ch <= u'9') || IsSuperscriptDigit(ch); }

bool IsAlphanumeric(char16_t ch) { return IsAlphabetic(ch) || IsDigit(ch); }

bool IsUpperCase(char16_t ch) {
  locale_t locale = Utf8Locale();
  if (!locale) return (ch >= u'A' && ch <= u'Z') || (ch >= 0x00C0 && ch <= 0x00DE && ch != 0x00D7);
  return iswupper_l(static_cast<wint_t>(ch), locale) != 0;
}

bool IsLowerCase(char16_t ch) {
  locale_t locale = Utf8Locale();
  if (!locale) {
    return (ch >= u'a' && ch <= u'z') || ch == 0x00AA || ch == 0x00B5 || ch == 0x00BA ||
           (ch >= 0x00DF && ch <= 0x00FF && ch != 0x00F7);
  }
  return iswlower_l(static_cast<wint_t>(ch), locale) != 0;
}

#endif

}  // namespace tesselin
