#include "common/WordChars.h"

#include <cwctype>

#ifndef _WIN32
#include <clocale>
#include <locale.h>
#endif

namespace tesselin {

#ifdef _WIN32

bool IsWordFileLetter(char16_t ch) { return iswalpha(static_cast<wint_t>(ch)) != 0; }
bool IsWordFileDigit(char16_t ch) { return iswdigit(static_cast<wint_t>(ch)) != 0; }

#else

namespace {

// A private UTF-8 locale, so that the process's global locale never decides.
// Immutable once made and kept for the life of the process.
locale_t WordFileLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

bool IsWordFileLetter(char16_t ch) {
  // Surrogate halves are never letters on their own.
  if (ch >= 0xD800 && ch <= 0xDFFF) return false;
  if (locale_t locale = WordFileLocale()) return iswalpha_l(static_cast<wint_t>(ch), locale) != 0;
  return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') ||
         (ch >= 0x00C0 && ch <= 0x00FF && ch != 0x00D7 && ch != 0x00F7);
}

bool IsWordFileDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

#endif

}  // namespace tesselin
