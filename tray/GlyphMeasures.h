// The measures of the drawn tray icon for an icon edge of H pixels: a frame
// with a bar inside it above the word "teh", followed by a text caret. All
// lengths scale with u = H / 32; the drawing code only fills these shapes.
#pragma once

#include <cstdint>
#include <vector>

namespace tesselin {

// Nearest integer, halves away from zero.
int RoundHalfAway(double value);

struct RoundedRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double radius = 0;
  bool operator==(const RoundedRect&) const = default;
};

// Diameter of the corner arcs; 0 or less draws a plain rectangle.
double CornerDiameter(const RoundedRect& rect);

struct GlyphMeasures {
  int size = 0;         // H
  double unit = 0;      // u
  int stroke = 0;       // s: frame width
  int margin = 0;       // e
  int boxBottom = 0;    // B
  RoundedRect outer;    // the frame is outer minus inner (alternate fill)
  RoundedRect inner;
  RoundedRect bar;
  double emSize = 0;    // of the word, in pixels
  int baseline = 0;     // of the word
  bool singleBitText = false;  // grid-fitted one-bit text for small icons
  int caretWidth = 0;   // c
  int caretGap = 0;     // g
  int caretTop = 0;
  int caretBottom = 0;  // exclusive
};

GlyphMeasures MeasureGlyph(int size);

// Where the word and the caret go once the word's ink is known: ink columns
// [inkLeft, inkRight) when drawn at x = 0.
struct GlyphPlacement {
  int inkStart = 0;  // X: first ink column in the icon
  int wordX = 0;     // where to draw the word so that its ink starts at X
  int caretX = 0;
  int caretY = 0;
  int caretWidth = 0;
  int caretHeight = 0;
};

GlyphPlacement PlaceWordAndCaret(const GlyphMeasures& measures, int inkLeft, int inkRight);

// The ink columns of a straight-alpha ARGB image (alpha in the top byte): a
// column has ink when one of its pixels has alpha above 16. L is the first
// ink column, R the last plus one; 0, 0 without ink.
struct InkColumns {
  int left = 0;
  int right = 0;
  bool operator==(const InkColumns&) const = default;
};
InkColumns FindInkColumns(const uint32_t* pixels, int width, int height, int strideInPixels);

// The one colour of every shape, as ARGB: white on a dark taskbar, near-black
// on a light one; alpha 0x66 while autocorrect is off.
uint32_t GlyphColor(bool lightTheme, bool enabled);

// Under a high-contrast theme the glyph takes the theme's own colour (the
// window text colour when on, the grayed text colour when off), opaque: a
// COLORREF (0x00BBGGRR) turned into ARGB.
uint32_t HighContrastGlyphColor(uint32_t colorRef);

}  // namespace tesselin
