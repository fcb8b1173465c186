// Comparison of dotted version strings such as "2026.11.27.1423".
#pragma once

#include <string_view>

namespace tesselin {

// True when every component of text (digits between dots) fits in 64 bits
// unsigned. Empty components count as 0.
bool VersionComponentsFit(std::string_view text);

// True when a is newer than b. Components compare as unsigned numbers and
// missing trailing components count as 0, so 1.2 equals 1.2.0 and 1.10 is
// newer than 1.9. A version with a component over 2^64 - 1 is never
// newer, nor is anything newer than it: it has no place in the order.
bool IsNewerVersion(std::string_view a, std::string_view b);

}  // namespace tesselin
