// Whole-file reads by UTF-16 path, the same on Windows and natively.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace tesselin {

// Reads the whole file at `path` into `bytes` (binary, nothing translated).
// False when the file cannot be opened or read, or holds more than maxBytes;
// `bytes` is then left as it was.
bool ReadWholeFile(std::u16string_view path, std::string& bytes,
                   size_t maxBytes = std::numeric_limits<size_t>::max());

}  // namespace tesselin
