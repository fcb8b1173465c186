#include "engine/WordCounts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "common/FileRead.h"

namespace tesselin {

namespace {

constexpr char kMagic[4] = {'T', 'X', 'Z', 'B'};
constexpr size_t kHeaderSize = 8;

// Little-endian on every platform: bytes 02 01 00 00 give 258. Reading through unsigned char keeps
// a byte of 0x80 or more from being sign-extended over the higher ones.
uint32_t ReadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void AppendU32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

uint32_t CountsHash(std::u16string_view word) {
  uint32_t h = 0x811C9DC5u;
  for (char16_t u : word) h = (h ^ static_cast<uint32_t>(u)) * 16777619u;
  return h;
}

float WordCounts::Lookup(std::u16string_view word) const {
  const uint32_t hash = CountsHash(word);
  // Needs ascending hashes, as SerializeWordCounts writes them. Words whose hashes collide share
  // one value, since the text itself is not stored.
  const auto it = std::lower_bound(hashes_.begin(), hashes_.end(), hash);
  if (it == hashes_.end() || *it != hash) return 0.0f;
  const uint8_t value = values_[static_cast<size_t>(it - hashes_.begin())];
  // Value 12 gives 2^1.5, about 2.83. Value 0 gives 1, so a stored word never looks like an absent
  // one.
  return std::exp2(static_cast<float>(value) * 0.125f);
}

bool WordCounts::Load(std::u16string_view path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  return LoadFromBytes(bytes);
}

bool WordCounts::LoadFromBytes(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  // Held in 64 bits so that 5 * n cannot wrap, even for 0xFFFFFFFF entries.
  const uint64_t n = ReadU32(bytes.data() + 4);
  // The size is checked before anything is allocated, so a huge N in a short
  // file costs nothing.
  if (bytes.size() - kHeaderSize < 5 * n) return false;
  std::vector<uint32_t> hashes(static_cast<size_t>(n));
  std::vector<uint8_t> values(static_cast<size_t>(n));
  const char* p = bytes.data() + kHeaderSize;
  for (auto& h : hashes) {
    h = ReadU32(p);
    p += 4;
  }
  // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
  if (n > 0) std::memcpy(values.data(), p, static_cast<size_t>(n));
  auto owned = std::make_shared<Owned>(Owned{std::move(hashes), std::move(values)});
  // The members change only from here on, so every false return above leaves the old table usable.
  // The spans move first, and replacing storage_ then lets go of the old memory.
  hashes_ = owned->hashes;
  values_ = owned->values;
  storage_ = std::move(owned);
  return true;
}

// Lookup relies on one value per hash (checked here) and on nothing else:
// hashes out of order give other answers, never a read outside.
bool WordCounts::Adopt(std::span<const uint32_t> hashes, std::span<const uint8_t> values,
                       std::shared_ptr<const void> storage) {
  // Lookup uses a position found in the hashes as an index into the values, so the lengths must
  // match.
  if (hashes.size() != values.size()) return false;
  hashes_ = hashes;
  values_ = values;
  storage_ = std::move(storage);
  return true;
}

std::string SerializeWordCounts(std::vector<std::pair<uint32_t, uint8_t>> entries) {
  // By hash, the largest value first, so the first of each hash is the one kept.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                entries.end());
  std::string out(kMagic, sizeof kMagic);
  out.reserve(kHeaderSize + 5 * entries.size());
  // Written after the duplicates are gone, so the count matches the entries that follow.
  AppendU32(out, static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) AppendU32(out, e.first);
  for (const auto& e : entries) out.push_back(static_cast<char>(e.second));
  return out;
}

std::shared_ptr<const WordCounts> SharedWordCounts(std::u16string_view path) {
  // Process-wide: every engine of the process shares its tables through here.
  static std::mutex mutex;
  static std::map<std::u16string, std::weak_ptr<const WordCounts>, std::less<>> tables;

  std::lock_guard<std::mutex> lock(mutex);  // held for the whole find-or-load
  auto it = tables.find(path);
  if (it != tables.end()) {
    // lock() gives null once the last holder is gone; the map entry stays and is refilled below.
    if (auto alive = it->second.lock()) return alive;
  }
  auto table = std::make_shared<WordCounts>();
  table->Load(path);  // a failed load leaves it empty
  if (it != tables.end()) {
    it->second = table;
  } else {
    tables.emplace(std::u16string(path), table);
  }
  return table;
}

}  // namespace tesselin
