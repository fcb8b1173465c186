// The running version, year.month.day.hourminute, as the tray shows it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "TesselinVersion.h"

namespace tesselin {

namespace detail {
// The build's text (ASCII digits and dots), one code unit per character.
inline constexpr auto kRunningVersionUnits = [] {
  std::array<char16_t, sizeof kVersionText> units{};
  for (size_t i = 0; i < sizeof kVersionText; ++i) units[i] = static_cast<char16_t>(kVersionText[i]);
  return units;
}();
}  // namespace detail

inline constexpr std::u16string_view kRunningVersion(detail::kRunningVersionUnits.data(), sizeof kVersionText - 1);

}  // namespace tesselin
