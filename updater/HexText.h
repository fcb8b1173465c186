// Lower-case hexadecimal text, the spelling of digests and signatures in
// the update manifest.
#pragma once

#include <cstddef>
#include <string>

namespace tesselin {

// Two characters per byte, high nibble first, from "0123456789abcdef".
std::string LowerHex(const unsigned char* bytes, size_t count);

}  // namespace tesselin
