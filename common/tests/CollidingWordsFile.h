// A learned-words file whose words all have one value of the standard
// library's string hash (libstdc++'s, a MurmurHash2 with a fixed seed): what
// a file made to slow down a table under that hash looks like. Each word is
// eight UTF-16 letters, two 64-bit blocks of the hash; the second block is
// worked out backwards from the wanted value, which every step of the hash
// allows, and kept when its four units are all letters.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "common/CharClass.h"
#include "common/Utf8.h"

namespace tesselin {

namespace colliding {

constexpr uint64_t kMul = (uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
constexpr uint64_t kSeed = 0xc70f6907;  // the seed std::hash passes

constexpr uint64_t Inverse(uint64_t odd) {
  uint64_t x = odd;  // Newton's iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
  return x;
}
constexpr uint64_t kMulInverse = Inverse(kMul);
static_assert(kMul * kMulInverse == 1);

constexpr uint64_t ShiftMix(uint64_t v) { return v ^ (v >> 47); }  // its own inverse
constexpr uint64_t Block(uint64_t data) { return ShiftMix(data * kMul) * kMul; }
constexpr uint64_t Unblock(uint64_t mixed) { return ShiftMix(mixed * kMulInverse) * kMulInverse; }

}  // namespace colliding

// `words` distinct words, each on two lines (kept twice), all of one hash.
inline std::string CollidingWordsFile(size_t words) {
  using namespace colliding;
  // The state after the length, and the state wanted after the second block.
  const uint64_t start = kSeed ^ (16 * kMul);
  const uint64_t wanted = 0x0123456789ABCDEFull;
  std::string bytes;
  for (size_t made = 0, n = 0; made < words; ++n) {
    // Distinct first halves, so distinct words.
    char16_t units[8];
    for (size_t i = 0, rest = n; i < 4; ++i, rest /= 26) units[i] = static_cast<char16_t>(u'a' + rest % 26);
    uint64_t first;
    std::memcpy(&first, units, 8);
    const uint64_t afterFirst = (start ^ Block(first)) * kMul;
    const uint64_t second = Unblock((wanted * kMulInverse) ^ afterFirst);
    std::memcpy(units + 4, &second, 8);
    bool letters = true;
    for (int i = 4; i < 8; ++i) letters &= (units[i] < 0xD800 || units[i] > 0xDFFF) && IsAlphabetic(units[i]);
    if (!letters) continue;
    const std::string line = EncodeUtf8(std::u16string_view(units, 8)) + '\n';
    bytes += line;
    bytes += line;
    ++made;
  }
  return bytes;
}

}  // namespace tesselin
