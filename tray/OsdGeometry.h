// Size, shape and place of the on-screen label for a measured text on a
// monitor's work area at a DPI.
#pragma once

namespace tesselin {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct OsdPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int cornerRadius = 0;  // r of the rounded region (ellipse size 2r)
  bool operator==(const OsdPlacement&) const = default;
};

inline constexpr int kOsdFontPoints = 13;
inline constexpr int kOsdFontWeight = 600;
inline constexpr unsigned kOsdShowMilliseconds = 1300;

// Centred in the work area, its bottom 96 px (at 96 DPI) above the work
// area's bottom.
OsdPlacement PlaceOsd(const ScreenRect& workArea, int textWidth, int textHeight, int dpi);

}  // namespace tesselin
