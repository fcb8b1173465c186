// The checksum of a dictionary image and of its source files: four
// interleaved Fletcher sums over 64-bit words; any change of a single bit
// changes it. Blocks of the input can be summed apart and joined, so a large
// image is checked by several threads at once, with the same result.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

namespace tesselin {

uint64_t ImageChecksum(std::string_view bytes);

// ImageChecksum of `bytes`, worked out by helper threads started at
// construction while the constructing thread does other work; Finish joins
// in and gives the result. Small inputs, or a machine of one core, get no
// helpers. Destroyed unfinished, it stops and joins its helpers.
class ParallelImageChecksum {
 public:
  explicit ParallelImageChecksum(std::string_view bytes);
  ~ParallelImageChecksum();
  ParallelImageChecksum(const ParallelImageChecksum&) = delete;
  ParallelImageChecksum& operator=(const ParallelImageChecksum&) = delete;

  uint64_t Finish();

  // The running sums of the four lanes over whole 32-byte blocks.
  struct LaneSums {
    uint64_t a[4] = {0, 0, 0, 0};
    uint64_t b[4] = {0, 0, 0, 0};
  };

 private:
  void SumChunks();
  void JoinHelpers();

  std::string_view bytes_;
  size_t chunkCount_ = 0;
  std::vector<LaneSums> chunkSums_;
  std::atomic<size_t> nextChunk_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> helpers_;
};

}  // namespace tesselin
