// Comparison of dotted version strings such as "2026.11.27.1423".
#pragma once

#include <string_view>

namespace tesselin {

// True when a is newer than b. Components compare as unsigned numbers and
// missing trailing components count as 0, so 1.2 equals 1.2.0 and 1.10 is
// newer than 1.9.
bool IsNewerVersion(std::string_view a, std::string_view b);

}  // namespace tesselin
