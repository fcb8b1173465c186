// The stamp that tells two builds of the text service's DLL apart: three
// numbers of its PE32+ header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tesselin {

struct ModuleStamp {
  uint32_t timeDateStamp = 0;
  uint32_t sizeOfImage = 0;
  uint32_t checkSum = 0;
  bool operator==(const ModuleStamp&) const = default;
};

// How much of a file or a loaded image is read for its header.
inline constexpr size_t kModuleHeaderBytes = 4096;

// The stamp of the bytes read from the start of an image (a file or a
// module in memory): "MZ", a non-negative header offset p with room for
// p + 264 bytes, "PE\0\0" at p and the PE32+ magic at p + 24. None when
// any of that fails.
std::optional<ModuleStamp> StampFromHeader(std::span<const uint8_t> bytes);

}  // namespace tesselin
