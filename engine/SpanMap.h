// A hash map from an integer key to a span (offset and count) of some flat
// array: open addressing over one array of slots, so a table of many small
// lists costs a few bytes per list instead of a node and a vector each.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselin {

template <typename Key>
class SpanMap {
 public:
  struct Span {
    uint32_t offset = 0;
    uint32_t count = 0;
  };

  // The one key value that cannot be stored: it marks free slots.
  static constexpr Key kFree = static_cast<Key>(~Key{0});

  // The span of `key`, added as an empty span when the key is new.
  Span& operator[](Key key) {
    if (slots_.empty()) Grow();
    size_t i = Probe(key);
    if (slots_[i].key == kFree) {
      if ((size_ + 1) * 4 > slots_.size() * 3) {  // keep a quarter free, so probes stay short
        Grow();
        i = Probe(key);
      }
      slots_[i].key = key;
      ++size_;
    }
    return slots_[i].span;
  }

  // The span of `key`, or null.
  const Span* Find(Key key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Probe(key)];
    return slot.key == kFree ? nullptr : &slot.span;
  }

  template <typename Visit>
  void ForEach(Visit visit) {
    for (Slot& slot : slots_) {
      if (slot.key != kFree) visit(slot.key, slot.span);
    }
  }

  size_t Size() const { return size_; }
  size_t Bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    Key key = kFree;
    Span span;
  };

  size_t Probe(Key key) const {
    const size_t mask = slots_.size() - 1;
    // Fibonacci hashing spreads the packed character-and-length keys: the
    // product's top bits depend on every bit of the key.
    size_t i = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[i].key != kFree && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const Slot& slot : old) {
      if (slot.key != kFree) slots_[Probe(slot.key)] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  int shift_ = 64;  // 64 - log2(number of slots)
};

}  // namespace tesselin
