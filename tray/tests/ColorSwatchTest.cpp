#include "tray/ColorSwatch.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(SwatchPixelsTest, InsetGreyEdgeAndFillInBgraOrder) {
  // n = 16: inset 2, so columns and rows 2..13 are drawn, 2 and 13 grey.
  const std::vector<uint32_t> pixels = SwatchPixels(16, 0x0094C9);  // COLORREF: red C9, green 94, blue 00
  ASSERT_EQ(pixels.size(), 256u);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 16 + x)]; };
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(1, 7), 0u);
  EXPECT_EQ(at(14, 7), 0u);
  EXPECT_EQ(at(7, 15), 0u);
  EXPECT_EQ(at(2, 2), 0xFF808080u);
  EXPECT_EQ(at(13, 7), 0xFF808080u);
  EXPECT_EQ(at(7, 13), 0xFF808080u);
  EXPECT_EQ(at(3, 3), 0xFFC99400u);
  EXPECT_EQ(at(12, 12), 0xFFC99400u);
}

TEST(SwatchPixelsTest, SmallSizesKeepAnInsetOfOne) {
  // n = 7: n / 8 is 0, the inset stays 1; rows 1..5 drawn, 2..4 filled.
  const std::vector<uint32_t> pixels = SwatchPixels(7, 0xFFFFFF);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[1 * 7 + 1], 0xFF808080u);
  EXPECT_EQ(pixels[3 * 7 + 3], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[6 * 7 + 3], 0u);
  // Too small for an inside: edge pixels only, no fill.
  const std::vector<uint32_t> tiny = SwatchPixels(3, 0x123456);
  EXPECT_EQ(tiny[4], 0xFF808080u);
  EXPECT_TRUE(SwatchPixels(0, 0).empty());
}

TEST(SwatchFillColorTest, WhiteRowLightOrStrongAndTheAccentRow) {
  EXPECT_EQ(SwatchFillColor(0, true, std::nullopt), 0xFFFFFFu);
  EXPECT_EQ(SwatchFillColor(3, false, std::nullopt), 0xA8F1FFu);
  EXPECT_EQ(SwatchFillColor(3, true, std::nullopt), 0x0094C9u);
  EXPECT_EQ(SwatchFillColor(6, true, std::nullopt), 0xD47800u);
  EXPECT_EQ(SwatchFillColor(6, true, 0xFF0078D4u), 0x0078D4u);
}

}  // namespace
}  // namespace tesselin
