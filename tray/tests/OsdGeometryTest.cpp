#include "tray/OsdGeometry.h"

#include <gtest/gtest.h>

#include "tray/DpiScale.h"

namespace tesselin {
namespace {

TEST(DpiScale, RoundsAsMulDivDoes) {
  EXPECT_EQ(ScaleForDpi(22, 96), 22);
  EXPECT_EQ(ScaleForDpi(22, 144), 33);
  EXPECT_EQ(ScaleForDpi(12, 120), 15);
  EXPECT_EQ(MulDivRounded(1, 3, 2), 2);
  EXPECT_EQ(MulDivRounded(-1, 3, 2), -2);
  EXPECT_EQ(MulDivRounded(5, 1, 0), -1);
  EXPECT_EQ(FontHeightForDpi(13, 96), -17);   // 17.33
  EXPECT_EQ(FontHeightForDpi(13, 120), -22);  // 21.67
  EXPECT_EQ(FontHeightForDpi(13, 144), -26);
}

TEST(OsdGeometry, CentredAboveTheWorkAreaBottom) {
  struct Case {
    MonitorArea work;
    int textWidth, textHeight, dpi;
    OsdPlacement expected;
  };
  const Case cases[] = {
      {{0, 0, 1024, 768}, 100, 20, 96, {440, 628, 144, 44, 10}},
      // 144 DPI: 33 px sides, 18 px above and below, 144 px above the bottom.
      {{0, 0, 1024, 768}, 100, 20, 144, {429, 568, 166, 56, 15}},
      // A work area that leaves a taskbar at the bottom and starts left of 0.
      {{-1280, 0, 0, 984}, 100, 20, 96, {-712, 844, 144, 44, 10}},
      // An odd remainder is cut, not rounded.
      {{0, 0, 1025, 768}, 100, 20, 96, {440, 628, 144, 44, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(PlaceOsd(c.work, c.textWidth, c.textHeight, c.dpi), c.expected);
  }
}

}  // namespace
}  // namespace tesselin
