// Writes the header stamp of a built PE image (DLL or executable): the COFF
// TimeDateStamp and the optional header's CheckSum. The linker leaves both at
// zero so that builds are reproducible; the stamp is the commit's time, which
// tells one build of the text service from the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tesselin {

// Where the two fields sit in the file.
struct PeStampOffsets {
  size_t timeDateStamp = 0;
  size_t checkSum = 0;
};

// The offsets, or nullopt with `error` set when `image` is not a PE image
// whose headers lie within it.
std::optional<PeStampOffsets> FindPeStampOffsets(std::span<const uint8_t> image, std::string& error);

// The image checksum as the loader's image helper computes it: the 16-bit
// one's-complement style sum of the file, without the checksum field itself,
// plus the file's length.
uint32_t PeCheckSum(std::span<const uint8_t> image, size_t checkSumOffset);

// Sets TimeDateStamp, then CheckSum over the result. False with `error` set,
// and `image` unchanged, when it is not a PE image.
bool StampPeImage(std::vector<uint8_t>& image, uint32_t timeDateStamp, std::string& error);

}  // namespace tesselin
