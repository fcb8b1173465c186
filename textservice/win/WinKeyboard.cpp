#include "textservice/win/WinKeyboard.h"

#include "textservice/FieldRules.h"

namespace tesselin {
namespace {

bool Down(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

bool WinKeyboard::ControlDown() const { return Down(VK_CONTROL); }
bool WinKeyboard::ShiftDown() const { return Down(VK_SHIFT); }
bool WinKeyboard::AltDown() const { return Down(VK_MENU); }

int16_t WinKeyboard::KeyForChar(char16_t ch) const {
  return VkKeyScanExW(static_cast<WCHAR>(ch), GetKeyboardLayout(0));
}

uint32_t WinKeyboard::CharForKey(uint32_t virtualKey) const {
  return MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_CHAR, GetKeyboardLayout(0));
}

bool WinKeyboard::IsAlphaNumeric(char16_t ch) const {
  return IsCharAlphaNumericW(static_cast<WCHAR>(ch)) != FALSE;
}

uint64_t WinKeyboard::TickCount() const { return GetTickCount64(); }

KeyboardNeighbours BuildKeyboardRows(HKL layout) {
  LayoutMapping mapping;
  mapping.scanToVirtualKey = [layout](uint32_t scan) {
    return static_cast<uint32_t>(MapVirtualKeyExW(scan, MAPVK_VSC_TO_VK_EX, layout));
  };
  mapping.virtualKeyToChar = [layout](uint32_t virtualKey) {
    return static_cast<uint32_t>(MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_CHAR, layout));
  };
  const auto rows = KeyboardRowsFromLayout(mapping);
  return KeyboardNeighbours(rows[0], rows[1], rows[2]);
}

}  // namespace tesselin
