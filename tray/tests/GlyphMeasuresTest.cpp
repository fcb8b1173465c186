#include "tray/GlyphMeasures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesselin {
namespace {

struct MeasureCase {
  int size;
  int stroke, margin, boxBottom;
  RoundedRect bar;
  int baseline;
  bool singleBit;
  int caretWidth, caretGap, caretTop, caretBottom;
};

TEST(GlyphMeasures, MeasuresAtTheUsualIconSizes) {
  const MeasureCase cases[] = {
      // H=16: round(0.5) is 1, so the margin is 1 and the box bottom 7; the
      // bar grows from 5 to 6 so that it centres on whole pixels.
      {16, 1, 1, 7, {5, 3, 6, 2, 0.75}, 15, true, 1, 1, 8, 16},
      {20, 1, 1, 9, {7, 3, 6, 4, 0.9375}, 18, true, 1, 1, 10, 19},
      {24, 2, 1, 11, {8, 4, 8, 4, 1.125}, 22, false, 2, 1, 12, 23},
      {32, 2, 1, 14, {11, 5, 10, 5, 1.5}, 29, false, 2, 1, 16, 31},
      {48, 3, 2, 21, {17, 7, 14, 9, 2.25}, 44, false, 3, 2, 24, 47},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.size);
    const GlyphMeasures m = MeasureGlyph(c.size);
    EXPECT_EQ(m.stroke, c.stroke);
    EXPECT_EQ(m.margin, c.margin);
    EXPECT_EQ(m.boxBottom, c.boxBottom);
    EXPECT_EQ(m.bar, c.bar);
    EXPECT_EQ(m.baseline, c.baseline);
    EXPECT_EQ(m.singleBitText, c.singleBit);
    EXPECT_EQ(m.caretWidth, c.caretWidth);
    EXPECT_EQ(m.caretGap, c.caretGap);
    EXPECT_EQ(m.caretTop, c.caretTop);
    EXPECT_EQ(m.caretBottom, c.caretBottom);
    EXPECT_DOUBLE_EQ(m.emSize, 15.5 * c.size / 32);
    // The frame: outer box from the margin down to B, inner box one stroke in.
    const double u = c.size / 32.0;
    EXPECT_EQ(m.outer, (RoundedRect{double(c.margin), double(c.margin), double(c.size - 2 * c.margin),
                                    double(c.boxBottom - c.margin), 4.5 * u}));
    EXPECT_EQ(m.inner.x, c.margin + c.stroke);
    EXPECT_EQ(m.inner.width, c.size - 2 * c.margin - 2 * c.stroke);
    EXPECT_EQ(m.inner.height, c.boxBottom - c.margin - 2 * c.stroke);
    EXPECT_DOUBLE_EQ(m.inner.radius, std::max(0.0, 4.5 * u - c.stroke));
  }
}

TEST(GlyphMeasures, TinyIconsKeepTheirFloors) {
  // One pixel: stroke and gaps at least 1, no margin, the box tall enough for
  // two strokes, and an inner radius that does not go negative.
  const GlyphMeasures m = MeasureGlyph(1);
  EXPECT_EQ(m.stroke, 1);
  EXPECT_EQ(m.margin, 0);
  EXPECT_EQ(m.boxBottom, 4);
  EXPECT_EQ(m.inner.radius, 0);
  EXPECT_EQ(m.bar.width, 1);  // round(9/32) = 0, made odd-free for H = 1
  EXPECT_EQ(m.bar.height, 1);
  EXPECT_EQ(m.caretWidth, 1);
  EXPECT_EQ(m.caretGap, 1);
}

TEST(GlyphMeasures, RoundingTakesHalvesAwayFromZero) {
  EXPECT_EQ(RoundHalfAway(0.5), 1);
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-0.5), -1);
  EXPECT_EQ(RoundHalfAway(1.49), 1);
}

TEST(GlyphMeasures, CornerDiameterIsCappedBySides) {
  EXPECT_EQ(CornerDiameter({0, 0, 10, 4, 3}), 4);
  EXPECT_EQ(CornerDiameter({0, 0, 10, 8, 3}), 6);
  EXPECT_EQ(CornerDiameter({0, 0, 10, 8, 0}), 0);
}

TEST(GlyphMeasures, WordAndCaretAreCentredTogether) {
  struct Case {
    int size, inkLeft, inkRight;
    int inkStart, wordX, caretX, caretHeight;
  };
  const Case cases[] = {
      {16, 1, 12, 1, 0, 13, 8},
      // Ink 15 wide leaves -1 to share: the division truncates toward zero.
      {16, 2, 17, 0, -2, 16, 8},
      // A word wider than the icon starts left of it.
      {16, 0, 20, -3, -3, 18, 8},
      {32, 2, 22, 4, 2, 25, 15},
      // No ink at all: the caret alone, centred.
      {32, 0, 0, 14, 14, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.inkLeft << "-" << c.inkRight);
    const GlyphMeasures m = MeasureGlyph(c.size);
    const GlyphPlacement p = PlaceWordAndCaret(m, c.inkLeft, c.inkRight);
    EXPECT_EQ(p.inkStart, c.inkStart);
    EXPECT_EQ(p.wordX, c.wordX);
    EXPECT_EQ(p.caretX, c.caretX);
    EXPECT_EQ(p.caretY, m.caretTop);
    EXPECT_EQ(p.caretWidth, m.caretWidth);
    EXPECT_EQ(p.caretHeight, c.caretHeight);
  }
}

TEST(GlyphMeasures, InkColumnsNeedAlphaAboveSixteen) {
  // 6 x 2 pixels, stride 8: alpha 16 is no ink, 17 is; the padding is ignored.
  std::vector<uint32_t> pixels(16, 0);
  pixels[1] = 0x10000000;          // column 1: alpha 16
  pixels[8 + 2] = 0x11000000;      // column 2, second row: alpha 17
  pixels[4] = 0xFF000000;          // column 4
  pixels[6] = 0xFF000000;          // padding beyond the width
  EXPECT_EQ(FindInkColumns(pixels.data(), 6, 2, 8), (InkColumns{2, 5}));
  std::vector<uint32_t> empty(12, 0x10FFFFFF);
  EXPECT_EQ(FindInkColumns(empty.data(), 6, 2, 6), (InkColumns{0, 0}));
}

TEST(GlyphMeasures, ColourFollowsThemeAndSwitch) {
  EXPECT_EQ(GlyphColor(false, true), 0xFFFFFFFFu);
  EXPECT_EQ(GlyphColor(false, false), 0x66FFFFFFu);
  EXPECT_EQ(GlyphColor(true, true), 0xFF1A1A1Au);
  EXPECT_EQ(GlyphColor(true, false), 0x661A1A1Au);
}

TEST(GlyphMeasures, HighContrastTakesTheThemeColourOpaque) {
  // COLORREF 0x00BBGGRR: yellow text (0x0000FFFF) is ARGB 0xFFFFFF00.
  EXPECT_EQ(HighContrastGlyphColor(0x0000FFFF), 0xFFFFFF00u);
  EXPECT_EQ(HighContrastGlyphColor(0x00123456), 0xFF563412u);
}

}  // namespace
}  // namespace tesselin
