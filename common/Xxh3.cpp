#include "common/Xxh3.h"

#include <chrono>
#include <random>

// Header-only, so that the library's code is compiled into its one user here
// (and into the DLL, like everything else) on both the native and the cross
// build.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tesselin {

namespace {

struct ProcessSecret {
  ProcessSecret() {
    // The random device is the source; the clock and an address only make a
    // platform whose device were fixed differ from run to run.
    std::random_device device;
    uint64_t seed[6];
    for (uint64_t& word : seed) word = static_cast<uint64_t>(device()) << 32 | device();
    seed[4] ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed[5] ^= reinterpret_cast<uintptr_t>(this);
    XXH3_generateSecret(bytes, sizeof bytes, seed, sizeof seed);
  }
  unsigned char bytes[XXH3_SECRET_DEFAULT_SIZE];
};

}  // namespace

uint64_t Xxh3(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

uint64_t ProcessKeyedHash(const void* data, size_t bytes) {
  static const ProcessSecret secret;
  return XXH3_64bits_withSecret(data, bytes, secret.bytes, sizeof secret.bytes);
}

}  // namespace tesselin
