// The two global hot keys as the user chooses them: the combinations each
// one offers, how a combination is stored in the settings key and how it is
// named in the menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tesselin {

// Modifier bits as RegisterHotKey takes them (MOD_ALT, MOD_CONTROL,
// MOD_SHIFT, MOD_WIN).
inline constexpr uint32_t kModAlt = 0x1;
inline constexpr uint32_t kModControl = 0x2;
inline constexpr uint32_t kModShift = 0x4;
inline constexpr uint32_t kModWin = 0x8;

struct HotKeyCombo {
  uint32_t modifiers = 0;
  uint32_t key = 0;  // virtual-key code; 0 = no hot key
  bool Off() const { return key == 0; }
  bool operator==(const HotKeyCombo&) const = default;
};

inline constexpr HotKeyCombo kHotKeyOff{};

// Stored as one DWORD: the key in the low word, the modifiers in the high
// word; 0 is off. Bits outside the four modifiers and a key above 0xFE make
// the value unusable (the default applies).
uint32_t StoredHotKey(HotKeyCombo combo);
bool HotKeyFromStored(uint32_t stored, HotKeyCombo& combo);

// "Ctrl+Shift+Q", "Ctrl+Alt+Shift+A"; empty when off.
std::u16string HotKeyText(HotKeyCombo combo);

// Per hot key: the default (Ctrl+Shift+Q, Ctrl+Shift+W) and two
// combinations with Ctrl, Alt and Shift together, which programs rarely
// take and no keyboard layout types a character with.
struct HotKeyOffer {
  int id = 0;  // the hot-key id of the main window
  const wchar_t* valueName = nullptr;
  std::array<HotKeyCombo, 3> choices{};  // the first is the default
  HotKeyCombo Default() const { return choices[0]; }
};

const std::array<HotKeyOffer, 2>& HotKeyOffers();

}  // namespace tesselin
