#include "engine/SpanMap.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

// Keys shaped like the index keys (character << 8 | length), many of them, so
// that the table grows several times and probes collide.
TEST(SpanMap, KeepsEverySpanThroughGrowth) {
  SpanMap<uint64_t> map;
  EXPECT_EQ(map.Find(42), nullptr);
  for (uint32_t ch = 0; ch < 400; ++ch) {
    for (uint32_t length = 1; length <= 30; ++length) {
      auto& span = map[static_cast<uint64_t>(ch) << 32 | length << 8];
      EXPECT_EQ(span.count, 0u);
      span = {ch, length};
    }
  }
  EXPECT_EQ(map.Size(), 400u * 30u);
  for (uint32_t ch = 0; ch < 400; ++ch) {
    for (uint32_t length = 1; length <= 30; ++length) {
      const auto* span = map.Find(static_cast<uint64_t>(ch) << 32 | length << 8);
      ASSERT_NE(span, nullptr);
      EXPECT_EQ(span->offset, ch);
      EXPECT_EQ(span->count, length);
    }
  }
  EXPECT_EQ(map.Find(static_cast<uint64_t>(400) << 32 | 1 << 8), nullptr);
  EXPECT_EQ(map.Find(31 << 8), nullptr);
  // Asking again for a present key changes nothing.
  map[static_cast<uint64_t>(7) << 32 | 3 << 8].count += 0;
  EXPECT_EQ(map.Size(), 400u * 30u);

  size_t visited = 0;
  map.ForEach([&](uint64_t key, SpanMap<uint64_t>::Span& span) {
    EXPECT_EQ(span.count, (key >> 8) & 0xFF);
    ++visited;
  });
  EXPECT_EQ(visited, map.Size());
}

}  // namespace
}  // namespace tesselin
