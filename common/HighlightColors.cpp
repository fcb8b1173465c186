/*
 * Chooses a light and a strong colour for a row: HighlightColorsFor checks the index, then either
 * has AccentHighlight derive both from the accent or takes them from the table.
 */
#include "common/HighlightColors.h"

namespace tesselin {

namespace {

constexpr HighlightRow kRows[kHighlightRowCount] = {
    {u"White", {0xFFFFFF, 0xFFFFFF}},
    {u"Blue", {0xFFE1CF, 0xD8640A}},
    {u"Green", {0xCFECCD, 0x3C8A1F}},
    {u"Yellow", {0xA8F1FF, 0x0094C9}},
    {u"Orange", {0xB8D9FF, 0x0B62D9}},
    {u"Purple", {0xFFD7E4, 0xD13F6B}},
    {u"Windows accent color", {0xF5E3CF, 0xD47800}},
};

// Needs a channel of at most 255, or the unsigned subtraction wraps; 212 gives 212 + (129 >> 2) =
// 244.
uint32_t Lighten(uint32_t channel) { return channel + ((765 - 3 * channel) >> 2); }

}  // namespace

std::span<const HighlightRow> HighlightRows() { return kRows; }

HighlightPair AccentHighlight(uint32_t accentColor) {
  const uint32_t strong = accentColor & 0x00FFFFFFu;
  uint32_t light = 0;
  for (int shift = 0; shift <= 16; shift += 8) light |= Lighten((strong >> shift) & 0xFFu) << shift;
  return {light, strong};
}

HighlightPair HighlightColorsFor(int row, std::optional<uint32_t> accentColor) {
  if (row < 0 || row >= kHighlightRowCount) row = 0;
  if (row == kAccentHighlightRow && accentColor) return AccentHighlight(*accentColor);
  return kRows[row].colors;
}

}  // namespace tesselin
