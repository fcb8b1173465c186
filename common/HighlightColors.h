// The highlight colour table of the suggestion window and the tray menu:
// seven rows of menu text with a light and a strong COLORREF (0x00BBGGRR).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tesselin {

struct HighlightPair {
  uint32_t light = 0;
  uint32_t strong = 0;
  bool operator==(const HighlightPair&) const = default;
};

struct HighlightRow {
  std::u16string_view menuText;
  HighlightPair colors;
};

inline constexpr int kHighlightRowCount = 7;
// The row that follows the system accent colour when one is known.
inline constexpr int kAccentHighlightRow = 6;

std::span<const HighlightRow> HighlightRows();

// Strong = the accent without its top byte; light = each channel moved three
// quarters of the way to 255, rounded down.
HighlightPair AccentHighlight(uint32_t accentColor);

// The colours of `row` (0..6; any other index gives row 0); the accent row
// takes its colours from `accentColor` when there is one.
HighlightPair HighlightColorsFor(int row, std::optional<uint32_t> accentColor);

}  // namespace tesselin
