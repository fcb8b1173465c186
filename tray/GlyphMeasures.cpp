/*
 * Works out the shapes, positions and colours of the tray glyph without drawing anything.
 * MeasureGlyph derives frame, bar and caret from the icon size alone. The word's width depends on
 * how it was rendered, so FindInkColumns reads it from the pixels and PlaceWordAndCaret then
 * centres word and caret as one group.
 */
#include "tray/GlyphMeasures.h"

#include <algorithm>
#include <cmath>

namespace tesselin {

int RoundHalfAway(double value) { return static_cast<int>(std::round(value)); }

double CornerDiameter(const RoundedRect& rect) { return std::min({rect.width, rect.height, 2 * rect.radius}); }

GlyphMeasures MeasureGlyph(int size) {
  GlyphMeasures m;
  const double u = size / 32.0;
  const int h = size;
  m.size = size;
  m.unit = u;
  m.stroke = std::max(1, RoundHalfAway(2 * u));
  m.margin = std::max(0, RoundHalfAway(u));
  const int s = m.stroke;
  const int e = m.margin;
  // The minimum keeps the inner rectangle at least two pixels high. At size 16, s and e are 1, B
  // is max(5, 7) = 7 and inner is 4 high.
  m.boxBottom = std::max(2 * s + 2 + e, RoundHalfAway(14 * u));
  const int b = m.boxBottom;
  m.outer = {double(e), double(e), double(h - 2 * e), double(b - e), 4.5 * u};
  m.inner = {double(e + s), double(e + s), double(h - 2 * e - 2 * s), double(b - e - 2 * s),
             std::max(0.0, 4.5 * u - s)};

  const int t = std::max(1, RoundHalfAway(1.5 * u));
  int v = RoundHalfAway(9 * u);
  // An odd remainder would start the bar on a half pixel: at size 16, v grows from 5 to 6 and x is
  // 5.
  if ((h - v) % 2 != 0) v += 1;
  m.bar = {(h - v) / 2.0, double(e + s + t), double(v), double(std::max(1, b - 2 * s - 2 * t - e)), 1.5 * u};

  m.emSize = 15.5 * u;
  m.baseline = RoundHalfAway(29 * u);
  m.singleBitText = h <= 20;
  m.caretWidth = std::max(1, RoundHalfAway(2.25 * u));
  m.caretGap = std::max(1, RoundHalfAway(1.2 * u));
  m.caretTop = std::max(b + 1, RoundHalfAway(16 * u));
  m.caretBottom = std::min(RoundHalfAway(31 * u), h);
  return m;
}

GlyphPlacement PlaceWordAndCaret(const GlyphMeasures& m, int inkLeft, int inkRight) {
  GlyphPlacement p;
  const int inkWidth = inkRight - inkLeft;
  // Integer division truncates toward zero, also for a word wider than the icon.
  p.inkStart = (m.size - m.caretWidth - m.caretGap - inkWidth) / 2;
  // Size 32, caret 2, gap 1 and ink [1, 23) give inkStart 7 / 2 = 3, wordX 2 and caretX 26.
  p.wordX = p.inkStart - inkLeft;
  p.caretX = p.inkStart + inkWidth + m.caretGap;
  p.caretY = m.caretTop;
  p.caretWidth = m.caretWidth;
  p.caretHeight = m.caretBottom - m.caretTop;
  return p;
}

InkColumns FindInkColumns(const uint32_t* pixels, int width, int height, int strideInPixels) {
  InkColumns ink;
  bool found = false;
  for (int x = 0; x < width; ++x) {
    bool column = false;
    for (int y = 0; y < height && !column; ++y) {
      column = (pixels[static_cast<size_t>(y) * strideInPixels + x] >> 24) > 16;
    }
    if (!column) continue;
    if (!found) ink.left = x;
    found = true;
    // Later ink columns overwrite this, so blank columns between letters stay inside the range.
    ink.right = x + 1;
  }
  return ink;
}

uint32_t GlyphColor(bool lightTheme, bool enabled) {
  const uint32_t rgb = lightTheme ? 0x1A1A1A : 0xFFFFFF;
  const uint32_t alpha = enabled ? 0xFF : 0x66;
  return alpha << 24 | rgb;
}

uint32_t HighContrastGlyphColor(uint32_t colorRef) {
  const uint32_t red = colorRef & 0xFF, green = (colorRef >> 8) & 0xFF, blue = (colorRef >> 16) & 0xFF;
  // Red and blue swap places: 0x00112233 becomes 0xFF332211.
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

}  // namespace tesselin
