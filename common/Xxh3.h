// XXH3, the 64-bit hash of the xxHash library: a checksum of stored bytes
// without the blind spots of hand-written sums, and, keyed by a secret drawn
// once per process, a hash for tables whose keys come from files that anyone
// could have written to make them collide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tesselin {

// The plain XXH3 of `bytes`: the same in every process and on every machine.
uint64_t Xxh3(std::string_view bytes);

// XXH3 with this process's secret: the same within one process only, and
// not to be predicted from outside it.
uint64_t ProcessKeyedHash(const void* data, size_t bytes);

// ProcessKeyedHash of a word, for hash tables of words.
struct KeyedWordHash {
  size_t operator()(std::u16string_view word) const {
    return static_cast<size_t>(ProcessKeyedHash(word.data(), word.size() * sizeof(char16_t)));
  }
};

}  // namespace tesselin
