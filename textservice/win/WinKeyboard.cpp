/*
 * Answers the key handler's questions about modifiers, characters and layouts, and builds the
 * keyboard rows for the engines. Modifier states are captured at the key-down test or call, and
 * the queries return that stored copy, so a capture must come before they are asked. The keys of
 * the word-ending marks are cached for one layout at a time and looked up again when the thread's
 * layout changes.
 */
#include "textservice/win/WinKeyboard.h"

#include "textservice/FieldRules.h"

namespace tesselin {
namespace {

// The high bit means held down; the low bit is only the toggle state.
bool Down(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

void WinKeyboard::CaptureModifiers() {
  // One copy of the key states instead of a call per key.
  BYTE states[256];
  if (GetKeyboardState(states)) {
    control_ = (states[VK_CONTROL] & 0x80) != 0;
    shift_ = (states[VK_SHIFT] & 0x80) != 0;
    alt_ = (states[VK_MENU] & 0x80) != 0;
    return;
  }
  control_ = Down(VK_CONTROL);
  shift_ = Down(VK_SHIFT);
  alt_ = Down(VK_MENU);
}

void WinKeyboard::CaptureForTestKeyDown(uint32_t virtualKey) {
  CaptureModifiers();
  testedKey_ = virtualKey;
}

void WinKeyboard::CaptureForKeyDown(uint32_t virtualKey) {
  // Zero stands for no tested key, so it must not match itself. The capture serves one call: test
  // 0x41, then key-down 0x41 reuses it, but a second key-down 0x41 without a test reads again.
  if (virtualKey == 0 || virtualKey != testedKey_) CaptureModifiers();
  testedKey_ = 0;
}

bool WinKeyboard::ControlDown() const { return control_; }
bool WinKeyboard::ShiftDown() const { return shift_; }
bool WinKeyboard::AltDown() const { return alt_; }

int16_t WinKeyboard::KeyForChar(char16_t ch) const {
  const HKL layout = GetKeyboardLayout(0);
  for (size_t i = 0; i < std::size(kWordEndingMarks); ++i) {
    if (kWordEndingMarks[i] != ch) continue;
    // The whole table is refilled at once, so its entries all belong to marksLayout_. A mark the
    // layout cannot type is stored as -1, as VkKeyScanExW reports it.
    if (layout != marksLayout_) {
      for (size_t m = 0; m < std::size(kWordEndingMarks); ++m) {
        markKeys_[m] = VkKeyScanExW(static_cast<WCHAR>(kWordEndingMarks[m]), layout);
      }
      marksLayout_ = layout;
    }
    return markKeys_[i];
  }
  return VkKeyScanExW(static_cast<WCHAR>(ch), layout);
}

uint32_t WinKeyboard::CharForKey(uint32_t virtualKey) const {
  // Gives the unshifted character, 0 if the key has none; a dead key has the top bit set.
  return MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_CHAR, GetKeyboardLayout(0));
}

bool WinKeyboard::IsAlphaNumeric(char16_t ch) const {
  return IsCharAlphaNumericW(static_cast<WCHAR>(ch)) != FALSE;
}

uint64_t WinKeyboard::TickCount() const { return GetTickCount64(); }

// The lambdas hold the layout by value, so the rows follow the given layout, not the thread's
// current one.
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
