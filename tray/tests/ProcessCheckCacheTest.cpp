/*
 * Checks when a remembered answer about a process may be reused, with the time passed in as a
 * number so that no test has to wait.
 */
#include "tray/ProcessCheckCache.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

constexpr ModuleStamp kNew{2, 100, 7};
constexpr ModuleStamp kOld{1, 100, 7};

TEST(ProcessCheckCacheTest, HoldersKeepTheirAnswerAndNonHoldersAreRecheckedAfter30Seconds) {
  ProcessCheckCache cache;
  EXPECT_FALSE(cache.Lookup(10, 500, kNew, 0));
  cache.Store(10, 500, kNew, TipHold::None, 1000);
  cache.Store(11, 600, kNew, TipHold::Other, 1000);
  cache.Store(12, 700, kNew, TipHold::Current, 1000);
  // A None answer holds while its age is below 30000 ms: 29999 still hits, 30000 misses.
  EXPECT_EQ(cache.Lookup(10, 500, kNew, 1000 + 29999), TipHold::None);
  EXPECT_FALSE(cache.Lookup(10, 500, kNew, 1000 + 30000));
  EXPECT_EQ(cache.Lookup(11, 600, kNew, 1000 + 86400000), TipHold::Other);
  EXPECT_EQ(cache.Lookup(12, 700, kNew, 1000 + 86400000), TipHold::Current);
}

TEST(ProcessCheckCacheTest, AReusedIdOrANewRegisteredBuildIsExaminedAfresh) {
  ProcessCheckCache cache;
  cache.Store(10, 500, kOld, TipHold::Current, 1000);
  EXPECT_FALSE(cache.Lookup(10, 501, kOld, 1001));
  EXPECT_FALSE(cache.Lookup(10, 500, kNew, 1001));
  // Overwriting replaces the entry; nothing is removed.
  cache.Store(10, 501, kNew, TipHold::Other, 2000);
  EXPECT_EQ(cache.Lookup(10, 501, kNew, 2001), TipHold::Other);
  EXPECT_FALSE(cache.Lookup(10, 500, kOld, 2001));
  // Both stores used id 10, so the other number and the stamp are compared on lookup but do not
  // make a second entry.
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace tesselin
