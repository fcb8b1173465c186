/*
 * Validates an image's start in steps, each check making the reads after it stay in bounds, then
 * takes three numbers at fixed distances from the PE header.
 */
#include "tray/ModuleStamp.h"

namespace tesselin {

namespace {

// Combines the bytes as little-endian on any host; the caller must ensure at + 4 bytes exist.
uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

constexpr uint16_t kPe32PlusMagic = 0x20B;

}  // namespace

std::optional<ModuleStamp> StampFromHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
  const int32_t p = static_cast<int32_t>(Read32(bytes, 0x3C));
  // The 64-bit sum can't overflow for an offset near the int32 maximum.
  if (p < 0 || bytes.size() < static_cast<uint64_t>(p) + 264) return std::nullopt;
  const size_t pe = static_cast<size_t>(p);
  if (bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 || bytes[pe + 3] != 0) return std::nullopt;
  if ((uint16_t{bytes[pe + 24]} | uint16_t(bytes[pe + 25] << 8)) != kPe32PlusMagic) return std::nullopt;
  return ModuleStamp{Read32(bytes, pe + 8), Read32(bytes, pe + 80), Read32(bytes, pe + 88)};
}

}  // namespace tesselin
