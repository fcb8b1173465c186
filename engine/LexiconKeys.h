// The key encodings that building a lexicon and looking words up in it
// share: both must pack words and index keys the same way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesselin {

// Counts and offsets are 32-bit; this is the most either holds.
inline constexpr uint32_t kMaxCount = 0xFFFFFFFFu;

// Four code units packed into 64 bits so that comparing the numbers compares
// the units in order; zero beyond the end of the text.
inline uint64_t PackUnits(const char16_t* units, size_t length) {
  uint64_t key = 0;
  for (size_t i = 0; i < 4; ++i) key = key << 16 | (i < length ? units[i] : 0);
  return key;
}

inline uint32_t FirstLetterKey(char16_t ch, size_t length) {
  return static_cast<uint32_t>(ch) << 8 | static_cast<uint32_t>(length);
}

inline uint64_t FirstTwoKey(char16_t ch1, char16_t ch2, size_t length) {
  return static_cast<uint64_t>(ch1) << 32 | static_cast<uint64_t>(ch2) << 8 | static_cast<uint64_t>(length);
}

}  // namespace tesselin
