#include "common/HighlightColors.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

TEST(HighlightColors, AccentArithmetic) {
  // Alpha byte set: it plays no part.
  const HighlightPair pair = AccentHighlight(0xFF000000u | Rgb(212, 120, 0));
  EXPECT_EQ(pair.strong, Rgb(212, 120, 0));
  EXPECT_EQ(pair.light, Rgb(244, 221, 191));
  EXPECT_EQ(AccentHighlight(Rgb(255, 255, 255)), (HighlightPair{Rgb(255, 255, 255), Rgb(255, 255, 255)}));
  EXPECT_EQ(AccentHighlight(Rgb(1, 2, 3)).light, Rgb(1 + 190, 2 + 189, 3 + 189));
}

TEST(HighlightColors, RowsAndFallbacks) {
  ASSERT_EQ(HighlightRows().size(), 7u);
  EXPECT_EQ(HighlightRows()[6].menuText, u"Windows accent color");
  EXPECT_EQ(HighlightColorsFor(1, std::nullopt), (HighlightPair{0xFFE1CF, 0xD8640A}));
  EXPECT_EQ(HighlightColorsFor(6, std::nullopt), (HighlightPair{0xF5E3CF, 0xD47800}));
  EXPECT_EQ(HighlightColorsFor(6, Rgb(212, 120, 0)), (HighlightPair{Rgb(244, 221, 191), Rgb(212, 120, 0)}));
  // The accent only ever replaces its own row.
  EXPECT_EQ(HighlightColorsFor(5, Rgb(212, 120, 0)), (HighlightPair{0xFFD7E4, 0xD13F6B}));
  EXPECT_EQ(HighlightColorsFor(9, std::nullopt), (HighlightPair{0xFFFFFF, 0xFFFFFF}));
  EXPECT_EQ(HighlightColorsFor(-1, std::nullopt), (HighlightPair{0xFFFFFF, 0xFFFFFF}));
}

}  // namespace
}  // namespace tesselin
