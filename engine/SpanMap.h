// A hash map from an integer key to a span (offset and count) of some flat
// array: open addressing over one array of slots, so a table of many small
// lists costs a few bytes per list instead of a node and a vector each. The
// slots are plain data, so a finished map can also be read in place from a
// mapped file through SpanMapView.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tesselin {

struct SpanMapSpan {
  uint32_t offset = 0;
  uint32_t count = 0;
};

template <typename Key>
struct SpanMapSlot {
  // The one key value that cannot be stored: it marks free slots.
  static constexpr Key kFree = static_cast<Key>(~Key{0});
  Key key = kFree;
  SpanMapSpan span;
};

// The slot where `key` is or would go, in a non-empty table whose size is a
// power of two; `shift` is 64 - log2(size). Fibonacci hashing spreads the
// packed character-and-length keys: the product's top bits depend on every
// bit of the key.
template <typename Key>
size_t SpanMapProbe(std::span<const SpanMapSlot<Key>> slots, int shift, Key key) {
  const size_t mask = slots.size() - 1;
  size_t i = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift);
  while (slots[i].key != SpanMapSlot<Key>::kFree && slots[i].key != key) i = (i + 1) & mask;
  return i;
}

// Read-only look-ups in the slots of a finished map, wherever they are stored.
template <typename Key>
class SpanMapView {
 public:
  using Slot = SpanMapSlot<Key>;

  SpanMapView() = default;
  SpanMapView(std::span<const Slot> slots, int shift) : slots_(slots), shift_(shift) {}

  const SpanMapSpan* Find(Key key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[SpanMapProbe(slots_, shift_, key)];
    return slot.key == Slot::kFree ? nullptr : &slot.span;
  }

  std::span<const Slot> Slots() const { return slots_; }
  int Shift() const { return shift_; }

  // The slot count is zero or a power of two of at least two that `shift`
  // names (one slot would need a shift by 64), and at least one slot is
  // free, so every probe stays in the table and ends: what a view over
  // stored bytes must hold before Find may be called.
  bool WellFormed() const {
    if (slots_.empty()) return true;
    if (slots_.size() < 2 || !std::has_single_bit(slots_.size()) ||
        shift_ != 64 - std::countr_zero(slots_.size())) {
      return false;
    }
    for (const Slot& slot : slots_) {
      if (slot.key == Slot::kFree) return true;
    }
    return false;
  }

 private:
  std::span<const Slot> slots_;
  int shift_ = 64;
};

template <typename Key>
class SpanMap {
 public:
  using Span = SpanMapSpan;

  // The one key value that cannot be stored: it marks free slots.
  static constexpr Key kFree = SpanMapSlot<Key>::kFree;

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
  // A view of the slots; valid while the map is neither changed nor destroyed.
  SpanMapView<Key> View() const { return {slots_, shift_}; }

 private:
  using Slot = SpanMapSlot<Key>;

  size_t Probe(Key key) const { return SpanMapProbe(std::span<const Slot>(slots_), shift_, key); }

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
