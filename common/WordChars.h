// Character tests of the learned-words grammar: the C library's wide
// character classification (iswalpha, iswdigit) of the platform.
#pragma once

namespace tesselin {

bool IsWordFileLetter(char16_t ch);
bool IsWordFileDigit(char16_t ch);

}  // namespace tesselin
