// The edges of the program icon's images (the .ico resource): what the
// shell picks from for shortcuts, lists and the task switcher.
#pragma once

#include <array>

namespace tesselin {

inline constexpr std::array<int, 10> kProgramIconSizes = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

// The tile's border around the glyph: a sixteenth of the edge, at least 1.
constexpr int ProgramIconGlyphInset(int size) { return size / 16 > 0 ? size / 16 : 1; }

}  // namespace tesselin
