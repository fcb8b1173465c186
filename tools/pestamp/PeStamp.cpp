/*
 * Finds the time stamp and checksum fields of a PE image by walking its headers, and writes both
 * in place. StampPeImage first has FindPeStampOffsets check the DOS header, the PE signature and
 * the optional header, so that the later writes stay inside the buffer. The time stamp goes in
 * before the checksum is computed, because the sum covers it.
 */
#include "tools/pestamp/PeStamp.h"

namespace tesselin {
namespace {

constexpr size_t kNewHeaderPointer = 0x3C;  // e_lfanew in the DOS header
constexpr size_t kCoffTimeDateStamp = 8;    // from the "PE\0\0" signature
constexpr size_t kCoffOptionalSize = 20;
constexpr size_t kOptionalHeader = 24;
constexpr size_t kOptionalCheckSum = 64;  // the same in PE32 and PE32+
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;

uint16_t Read16(std::span<const uint8_t> image, size_t at) {
  return static_cast<uint16_t>(image[at] | (image[at + 1] << 8));
}

uint32_t Read32(std::span<const uint8_t> image, size_t at) {
  return static_cast<uint32_t>(Read16(image, at)) | (static_cast<uint32_t>(Read16(image, at + 2)) << 16);
}

void Write32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<PeStampOffsets> FindPeStampOffsets(std::span<const uint8_t> image, std::string& error) {
  // The size test comes first, since it is what allows the reads of bytes 0 and 1 and of the
  // four-byte pointer at 0x3C.
  if (image.size() < kNewHeaderPointer + 4 || image[0] != 'M' || image[1] != 'Z') {
    error = "not a PE image: no DOS header";
    return std::nullopt;
  }
  // Held in 64 bits so that adding header offsets to a pointer near 0xFFFFFFFF cannot wrap round
  // and slip past the bounds tests.
  const uint64_t pe = Read32(image, kNewHeaderPointer);
  if (pe + kOptionalHeader > image.size()) {
    error = "not a PE image: the PE header lies beyond the end of the file";
    return std::nullopt;
  }
  if (image[pe] != 'P' || image[pe + 1] != 'E' || image[pe + 2] != 0 || image[pe + 3] != 0) {
    error = "not a PE image: no PE signature";
    return std::nullopt;
  }
  const uint16_t optionalSize = Read16(image, pe + kCoffOptionalSize);
  // At least 68 bytes are needed for the checksum, at 64 to 67, to lie within the optional header.
  if (optionalSize < kOptionalCheckSum + 4 || pe + kOptionalHeader + optionalSize > image.size()) {
    error = "not a PE image: the optional header is too short or lies beyond the end of the file";
    return std::nullopt;
  }
  const uint16_t magic = Read16(image, pe + kOptionalHeader);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) {
    error = "not a PE image: unknown optional header kind";
    return std::nullopt;
  }
  // With the PE header at 0x40, the time stamp is at 0x48 and the checksum at 0x40 + 24 + 64 =
  // 0x98.
  return PeStampOffsets{pe + kCoffTimeDateStamp, pe + kOptionalHeader + kOptionalCheckSum};
}

uint32_t PeCheckSum(std::span<const uint8_t> image, size_t checkSumOffset) {
  uint64_t sum = 0;
  for (size_t at = 0; at < image.size(); at += 2) {
    // Skips the two words of the checksum field, so the old value has no effect. `at` is always
    // even, so the offset must be even too for the skip to match.
    if (at == checkSumOffset || at == checkSumOffset + 2) continue;
    const uint16_t word = at + 1 < image.size() ? Read16(image, at) : image[at];
    sum += word;
    // Adds the carry back in at the low end: 0xFFFF + 0x0002 = 0x10001 becomes 0x0001 + 1 = 2.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + image.size());
}

bool StampPeImage(std::vector<uint8_t>& image, uint32_t timeDateStamp, std::string& error) {
  const std::optional<PeStampOffsets> offsets = FindPeStampOffsets(image, error);
  if (!offsets) return false;
  Write32(image, offsets->timeDateStamp, timeDateStamp);
  Write32(image, offsets->checkSum, PeCheckSum(image, offsets->checkSum));
  return true;
}

}  // namespace tesselin
