#include "engine/ImageChecksum.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tesselin {

namespace {

using LaneSums = ParallelImageChecksum::LaneSums;

constexpr size_t kBlockBytes = 32;
// A chunk is what one thread takes at a time: large enough that taking it
// costs nothing, small enough that helpers started late still get a share.
constexpr size_t kChunkBytes = size_t{1} << 20;
// Below this, starting a thread costs more than it saves.
constexpr size_t kParallelFromBytes = size_t{4} << 20;
// One helper halves the pass; more cost more to start and, when the images
// are unmapped, in flushing other cores' address caches than they save.
constexpr unsigned kMaxHelpers = 1;

uint64_t Load64(const char* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// The sums of `blocks` whole blocks at `p`, each lane starting from zero.
LaneSums SumBlocks(const char* p, size_t blocks) {
  LaneSums s;
  for (size_t i = 0; i < blocks; ++i, p += kBlockBytes) {
    for (int lane = 0; lane < 4; ++lane) {
      s.a[lane] += Load64(p + 8 * lane);
      s.b[lane] += s.a[lane];
    }
  }
  return s;
}

// `total` continued by `next`, the sums of the `blocks` blocks that follow:
// every step of `next` also added the `a` that `total` had reached to `b`.
void Append(LaneSums& total, const LaneSums& next, size_t blocks) {
  for (int lane = 0; lane < 4; ++lane) {
    total.b[lane] += blocks * total.a[lane] + next.b[lane];
    total.a[lane] += next.a[lane];
  }
}

// The starting values, the whole blocks' sums `blocks`, then the tail of
// fewer than 32 bytes a word per lane, mixed into one value.
uint64_t Finish(std::string_view bytes, const LaneSums& blocks, size_t blockCount) {
  LaneSums s;
  for (int lane = 0; lane < 4; ++lane) s.a[lane] = static_cast<uint64_t>(lane + 1);
  Append(s, blocks, blockCount);
  const char* p = bytes.data() + blockCount * kBlockBytes;
  const char* const end = bytes.data() + bytes.size();
  for (int lane = 0; end - p > 0; ++lane, p += 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, std::min<size_t>(8, static_cast<size_t>(end - p)));
    s.a[lane] += word;
    s.b[lane] += s.a[lane];
  }
  uint64_t h = bytes.size() * 0x9E3779B97F4A7C15ull;
  for (int lane = 0; lane < 4; ++lane) {
    for (const uint64_t sum : {s.a[lane], s.b[lane]}) {
      h ^= sum;
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 33;
    }
  }
  return h;
}

}  // namespace

uint64_t ImageChecksum(std::string_view bytes) {
  const size_t blocks = bytes.size() / kBlockBytes;
  return Finish(bytes, SumBlocks(bytes.data(), blocks), blocks);
}

ParallelImageChecksum::ParallelImageChecksum(std::string_view bytes) : bytes_(bytes) {
  const size_t blocks = bytes.size() / kBlockBytes;
  chunkCount_ = (blocks * kBlockBytes + kChunkBytes - 1) / kChunkBytes;
  chunkSums_.resize(chunkCount_);
  if (bytes.size() < kParallelFromBytes) return;
  const unsigned helpers = std::min(kMaxHelpers, std::max(1u, std::thread::hardware_concurrency()) - 1);
  helpers_.reserve(helpers);
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      helpers_.emplace_back([this] { SumChunks(); });
    } catch (const std::system_error&) {
      break;  // fewer helpers; the calling thread sums what is left
    }
  }
}

ParallelImageChecksum::~ParallelImageChecksum() {
  stop_ = true;
  JoinHelpers();
}

void ParallelImageChecksum::SumChunks() {
  const size_t blocksPerChunk = kChunkBytes / kBlockBytes;
  const size_t blocks = bytes_.size() / kBlockBytes;
  while (!stop_.load(std::memory_order_relaxed)) {
    const size_t chunk = nextChunk_.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunkCount_) return;
    const size_t first = chunk * blocksPerChunk;
    chunkSums_[chunk] = SumBlocks(bytes_.data() + first * kBlockBytes, std::min(blocksPerChunk, blocks - first));
  }
}

void ParallelImageChecksum::JoinHelpers() {
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

uint64_t ParallelImageChecksum::Finish() {
  SumChunks();
  JoinHelpers();  // every chunk taken is summed once its helper has ended
  const size_t blocksPerChunk = kChunkBytes / kBlockBytes;
  const size_t blocks = bytes_.size() / kBlockBytes;
  LaneSums total;
  for (size_t chunk = 0; chunk < chunkCount_; ++chunk) {
    Append(total, chunkSums_[chunk], std::min(blocksPerChunk, blocks - chunk * blocksPerChunk));
  }
  return tesselin::Finish(bytes_, total, blocks);
}

}  // namespace tesselin
