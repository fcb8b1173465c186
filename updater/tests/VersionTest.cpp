/*
 * Pins down how versions are ordered and which ones have a place in the order at all. Each table
 * row is checked in both directions, so a comparison that called both sides newer would fail.
 */
#include "updater/Version.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

// Both flags false means that the two are equal or that one has no place in the order; both true
// would be a contradiction.
struct VersionCase {
  const char* a;
  const char* b;
  bool aNewer;
  bool bNewer;
};

TEST(IsNewerVersion, ComparesComponentsAsNumbers) {
  const VersionCase cases[] = {
      {"1.2", "1.2", false, false},
      {"1.2", "1.2.0", false, false},
      {"1.2.0.0", "1.2", false, false},
      {"1.10", "1.9", true, false},
      {"2.0", "1.99.99", true, false},
      {"1.2.1", "1.2", true, false},
      {"2026.11.27.1423", "2026.11.27.1422", true, false},
      {"2026.12.1.0", "2026.11.30.2359", true, false},
      {"01.2", "1.2", false, false},
      {"", "", false, false},
      {"", "0.0", false, false},
      {"0.1", "", true, false},
      {"1..2", "1.0.2", false, false},
      // Components beyond 32 bits keep their order.
      {"4294967296", "4294967295", true, false},
      {"1.8589934592", "1.4294967296", true, false},
      {"18446744073709551615", "18446744073709551614", true, false},
      // Past 64 bits: no place in the order (2^64 would otherwise equal 0,
      // and 2^64 + 5 would be older than 6).
      {"18446744073709551616", "0", false, false},
      {"18446744073709551616", "1.0", false, false},
      {"1.18446744073709551621", "1.6", false, false},
      {"99999999999999999999999", "2026.12.1", false, false},
  };
  for (const VersionCase& c : cases) {
    // EXPECT_EQ carries on after a failure, so one wrong row does not hide the rest.
    EXPECT_EQ(IsNewerVersion(c.a, c.b), c.aNewer) << c.a << " newer than " << c.b;
    EXPECT_EQ(IsNewerVersion(c.b, c.a), c.bNewer) << c.b << " newer than " << c.a;
  }
}

TEST(VersionComponentsFit, RefusesAnyComponentPast64Bits) {
  EXPECT_TRUE(VersionComponentsFit("2026.11.27.1423"));
  EXPECT_TRUE(VersionComponentsFit("18446744073709551615.18446744073709551615"));
  EXPECT_TRUE(VersionComponentsFit(""));
  EXPECT_TRUE(VersionComponentsFit("1..2"));
  EXPECT_FALSE(VersionComponentsFit("18446744073709551616"));
  EXPECT_FALSE(VersionComponentsFit("1.2.18446744073709551620"));
  // The largest 64-bit value with a 0 appended: read digit by digit, it overflows in the
  // multiplication by ten, whereas 18446744073709551616 overflows only when its last digit is
  // added.
  EXPECT_FALSE(VersionComponentsFit("184467440737095516150"));
}

}  // namespace
}  // namespace tesselin
