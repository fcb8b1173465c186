/*
 * Turns an executable's path into a comparison key by cutting after the last separator and then
 * lowering ASCII letters only; a path that ends in a separator gives an empty key.
 */
#include "common/AppKey.h"

namespace tesselin {

std::u16string LowerKeyCase(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& ch : lowered) {
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + (u'a' - u'A'));
  }
  return lowered;
}

std::u16string AppKeyFromPath(std::u16string_view path) {
  const size_t separator = path.find_last_of(u"\\/");
  const std::u16string_view name = separator == std::u16string_view::npos ? path : path.substr(separator + 1);
  return LowerKeyCase(name);
}

}  // namespace tesselin
