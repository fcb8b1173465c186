#include "updater/Version.h"

#include <cstdint>
#include <optional>

namespace tesselin {
namespace {

// Takes the next component off the front of text; 0 once text is used up,
// nothing when it does not fit in 64 bits. The characters are not checked:
// a signed manifest only holds digits and dots, and the running version is
// our own.
std::optional<uint64_t> TakeComponent(std::string_view& text) {
  uint64_t value = 0;
  bool fits = true;
  size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    fits = fits && !__builtin_mul_overflow(value, uint64_t{10}, &value) &&
           !__builtin_add_overflow(value, static_cast<uint64_t>(text[i] - '0'), &value);
  }
  text.remove_prefix(i < text.size() ? i + 1 : i);
  if (!fits) return std::nullopt;
  return value;
}

}  // namespace

bool VersionComponentsFit(std::string_view text) {
  while (!text.empty()) {
    if (!TakeComponent(text)) return false;
  }
  return true;
}

bool IsNewerVersion(std::string_view a, std::string_view b) {
  if (!VersionComponentsFit(a) || !VersionComponentsFit(b)) return false;
  while (true) {
    if (a.empty() && b.empty()) return false;
    const uint64_t left = *TakeComponent(a);
    const uint64_t right = *TakeComponent(b);
    if (left != right) return left > right;
  }
}

}  // namespace tesselin
