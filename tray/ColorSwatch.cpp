/*
 * Computes the colour and the pixels of a menu swatch. A row is first turned into a COLORREF, and
 * that value is then swapped into DIB order while the square is drawn.
 */
#include "tray/ColorSwatch.h"

#include <algorithm>

#include "common/HighlightColors.h"

namespace tesselin {

uint32_t SwatchFillColor(int row, bool strong, std::optional<uint32_t> accentColor) {
  if (row == 0) return 0xFFFFFF;
  const HighlightPair colors = HighlightColorsFor(row, accentColor);
  return strong ? colors.strong : colors.light;
}

std::vector<uint32_t> SwatchPixels(int n, uint32_t fillColorRef) {
  if (n <= 0) return {};
  const int d = std::max(1, n / 8);
  // Grey has three equal bytes, so it needs no swap; a fill of 0x0094C9 becomes 0xFFC99400.
  constexpr uint32_t kEdge = 0xFF808080;
  // COLORREF is 0x00BBGGRR; the DIB wants red and blue the other way round.
  const uint32_t fill = 0xFF000000 | ((fillColorRef & 0xFF) << 16) | (fillColorRef & 0xFF00) |
                        ((fillColorRef >> 16) & 0xFF);
  // Starting from 0 leaves the inset transparent; for n of 1 or 2 the loops draw nothing.
  std::vector<uint32_t> pixels(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  for (int y = d; y < n - d; ++y) {
    for (int x = d; x < n - d; ++x) {
      const bool edge = x == d || x == n - d - 1 || y == d || y == n - d - 1;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)] = edge ? kEdge : fill;
    }
  }
  return pixels;
}

}  // namespace tesselin
