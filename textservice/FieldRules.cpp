#include "textservice/FieldRules.h"

#include <cwctype>

#include "engine/CharCase.h"

namespace tesselin {

bool IsProseScope(int32_t scope) {
  switch (scope) {
    case 0:   // IS_DEFAULT
    case 50:  // IS_SEARCH
    case 52:  // IS_SEARCH_INCREMENTAL
    case 55:  // IS_NATIVE_SCRIPT
    case 57:  // IS_TEXT
    case 58:  // IS_CHAT
    case 68:  // IS_CHAT_WITHOUT_EMOJI
      return true;
    default:
      return false;
  }
}

bool AreProseScopes(std::span<const int32_t> scopes) {
  for (int32_t scope : scopes) {
    if (!IsProseScope(scope)) return false;
  }
  return true;
}

std::array<std::u16string, 3> KeyboardRowsFromLayout(const LayoutMapping& layout) {
  struct RowSpan {
    uint32_t first;
    uint32_t last;
  };
  constexpr RowSpan kRows[3] = {{16, 27}, {30, 40}, {44, 53}};
  std::array<std::u16string, 3> rows;
  for (size_t r = 0; r < 3; ++r) {
    for (uint32_t scan = kRows[r].first; scan <= kRows[r].last; ++scan) {
      char16_t key = u' ';
      const uint32_t virtualKey = layout.scanToVirtualKey(scan);
      if (virtualKey != 0) {
        // A dead key has bit 31 set, which makes the value negative as a signed int.
        const auto ch = static_cast<int32_t>(layout.virtualKeyToChar(virtualKey));
        if (ch > 0) {
          // towlower follows the C library's locale; ToLower makes sure of Latin-1.
          key = ToLower(static_cast<char16_t>(std::towlower(static_cast<wint_t>(ch))));
        }
      }
      rows[r].push_back(key);
    }
  }
  return rows;
}

}  // namespace tesselin
