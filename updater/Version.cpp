#include "updater/Version.h"

#include <cstdint>

namespace tesselin {
namespace {

// Takes the next component off the front of text; 0 once text is used up.
// The characters are not checked: a signed manifest only holds digits and
// dots, and the running version is our own.
uint64_t TakeComponent(std::string_view& text) {
  uint64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  text.remove_prefix(i < text.size() ? i + 1 : i);
  return value;
}

}  // namespace

bool IsNewerVersion(std::string_view a, std::string_view b) {
  while (true) {
    if (a.empty() && b.empty()) return false;
    const uint64_t left = TakeComponent(a);
    const uint64_t right = TakeComponent(b);
    if (left != right) return left > right;
  }
}

}  // namespace tesselin
