// Field classification and keyboard rows, from values the platform reports.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tesselin {

// Input scopes in which ordinary prose is typed; any other scope (addresses,
// passwords, numbers, names...) keeps the text service out of the field.
bool IsProseScope(int32_t scope);
// True for an empty list and for a list of prose scopes only.
bool AreProseScopes(std::span<const int32_t> scopes);

// Maps a scan code to a virtual key, and a virtual key to its unshifted
// character (bit 31 set for a dead key), for one keyboard layout.
struct LayoutMapping {
  std::function<uint32_t(uint32_t scanCode)> scanToVirtualKey;
  std::function<uint32_t(uint32_t virtualKey)> virtualKeyToChar;
};

// The top (scan codes 16-27), middle (30-40) and bottom (44-53) letter rows;
// a key that types no character, or a dead key, is a space.
std::array<std::u16string, 3> KeyboardRowsFromLayout(const LayoutMapping& layout);

}  // namespace tesselin
