/*
 * Pads the measured text first, then places the box, because x and y depend on the finished width
 * and height.
 */
#include "tray/OsdGeometry.h"

#include "tray/DpiScale.h"

namespace tesselin {

OsdPlacement PlaceOsd(const ScreenRect& workArea, int textWidth, int textHeight, int dpi) {
  OsdPlacement p;
  p.width = textWidth + 2 * ScaleForDpi(22, dpi);
  p.height = textHeight + 2 * ScaleForDpi(12, dpi);
  p.cornerRadius = ScaleForDpi(10, dpi);
  // A 1025 px area less a 144 px label leaves 881, halved to 440.
  p.x = workArea.left + (workArea.right - workArea.left - p.width) / 2;
  p.y = workArea.bottom - ScaleForDpi(96, dpi) - p.height;
  return p;
}

}  // namespace tesselin
