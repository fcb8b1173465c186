// The small colour squares of the highlight-colour submenu.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tesselin {

// The COLORREF a row's swatch is filled with: white for row 0, else the
// row's strong or light colour (the accent row following `accentColor`).
uint32_t SwatchFillColor(int row, bool strong, std::optional<uint32_t> accentColor);

// n x n pixels of a top-down 32-bit DIB (each word 0xAARRGGBB, stored as
// B, G, R, A): transparent outside an inset of max(1, n / 8), a grey edge,
// the fill colour inside, both opaque.
std::vector<uint32_t> SwatchPixels(int n, uint32_t fillColorRef);

}  // namespace tesselin
