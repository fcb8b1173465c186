/*
 * Converts hot-key combinations to and from their stored number, names them for the menu and holds
 * the fixed offers. StoredHotKey and HotKeyFromStored must agree on the bit layout, or saved
 * settings would come back as other keys.
 */
#include "tray/HotKeyChoices.h"

#include "tray/TrayTexts.h"

namespace tesselin {

namespace {

constexpr uint32_t kAllModifiers = kModAlt | kModControl | kModShift | kModWin;

std::u16string KeyName(uint32_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::u16string(1, static_cast<char16_t>(key));
  if (key >= 0x70 && key <= 0x87) return u"F" + DecimalText(key - 0x70 + 1);  // VK_F1 to VK_F24
  std::u16string hex = u"Key 0x";
  // High digit first; two digits are enough for the key codes HotKeyFromStored accepts, so 0xBA
  // reads "Key 0xBA".
  for (int shift = 4; shift >= 0; shift -= 4) hex += u"0123456789ABCDEF"[(key >> shift) & 0xF];
  return hex;
}

}  // namespace

// Ctrl+Shift+Q is modifiers 0x6 and key 0x51, stored as 0x00060051.
uint32_t StoredHotKey(HotKeyCombo combo) { return combo.Off() ? 0 : (combo.modifiers << 16) | combo.key; }

bool HotKeyFromStored(uint32_t stored, HotKeyCombo& combo) {
  const uint32_t modifiers = stored >> 16;
  const uint32_t key = stored & 0xFFFF;
  // Returns before the assignment, so the caller's combo keeps its earlier value when the number
  // is refused.
  if ((modifiers & ~kAllModifiers) != 0 || key > 0xFE) return false;
  // Modifiers without a key are dropped: 0x00060000 reads as kHotKeyOff.
  combo = key == 0 ? kHotKeyOff : HotKeyCombo{modifiers, key};
  return true;
}

std::u16string HotKeyText(HotKeyCombo combo) {
  if (combo.Off()) return {};
  std::u16string text;
  if (combo.modifiers & kModWin) text += u"Win+";
  if (combo.modifiers & kModControl) text += u"Ctrl+";
  if (combo.modifiers & kModAlt) text += u"Alt+";
  if (combo.modifiers & kModShift) text += u"Shift+";
  return text + KeyName(combo.key);
}

const std::array<HotKeyOffer, 2>& HotKeyOffers() {
  static constexpr uint32_t kCtrlShift = kModControl | kModShift;
  static constexpr uint32_t kCtrlAltShift = kModControl | kModAlt | kModShift;
  static const std::array<HotKeyOffer, 2> offers = {{
      {1, L"ToggleEnabledHotKey", {{{kCtrlShift, 'Q'}, {kCtrlAltShift, 'A'}, {kCtrlAltShift, 'K'}}}},
      {2, L"SwitchLanguageHotKey", {{{kCtrlShift, 'W'}, {kCtrlAltShift, 'L'}, {kCtrlAltShift, 'G'}}}},
  }};
  return offers;
}

}  // namespace tesselin
