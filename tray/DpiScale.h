// Pixel sizes given for 96 DPI, scaled the way MulDiv does it.
#pragma once

#include <cstdint>

namespace tesselin {

// value * numerator / denominator, rounded half away from zero, as MulDiv
// rounds; -1 for a zero denominator, as MulDiv answers.
constexpr int MulDivRounded(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude = (product < 0 ? -product : product);
  const int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  const int64_t quotient = (magnitude + divisor / 2) / divisor;
  return static_cast<int>(negative ? -quotient : quotient);
}

constexpr int ScaleForDpi(int pixelsAt96, int dpi) { return MulDivRounded(pixelsAt96, dpi, 96); }

// A font height in points as a GDI logical height (negative: character height).
constexpr int FontHeightForDpi(int points, int dpi) { return -MulDivRounded(points, dpi, 72); }

}  // namespace tesselin
