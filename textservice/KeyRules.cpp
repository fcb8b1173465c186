/*
 * Sorts keys and characters into the groups the key handler acts on. MarkForKey works backwards:
 * it asks the layout which key and modifiers type each mark, then compares that with the pressed
 * key and the modifiers held, so no mark is tied to a fixed key.
 */
#include "textservice/KeyRules.h"

namespace tesselin {

bool IsWordEndingMark(char16_t ch) {
  for (char16_t mark : kWordEndingMarks) {
    if (mark == ch) return true;
  }
  return false;
}

bool IsPunctuationAfterCorrectionMark(char16_t ch) {
  switch (ch) {
    case u',': case u'!': case u'?': case u';': case u':': case u'.': case u')':
      return true;
    default:
      return false;
  }
}

bool IsControlKey(uint32_t virtualKey) {
  return virtualKey == vk::Control || virtualKey == vk::LControl || virtualKey == vk::RControl;
}

bool IsLeftToApplication(uint32_t virtualKey) {
  switch (virtualKey) {
    case vk::Shift: case vk::Control: case vk::Menu: case vk::Capital:
    case vk::LWin: case vk::RWin:
    case vk::LShift: case vk::RShift: case vk::LControl: case vk::RControl:
    case vk::LMenu: case vk::RMenu:
      return true;
    default:
      return false;
  }
}

char16_t MarkForKey(uint32_t virtualKey, const KeyboardQueries& keyboard) {
  const bool shift = keyboard.ShiftDown();
  const bool control = keyboard.ControlDown();
  const bool alt = keyboard.AltDown();
  for (char16_t mark : kWordEndingMarks) {
    const int16_t scan = keyboard.KeyForChar(mark);
    // Must come before the masks: -1 has every bit set and would read as key 0xFF with Shift, Ctrl
    // and Alt.
    if (scan == -1) continue;
    const auto bits = static_cast<uint16_t>(scan);
    if ((bits & 0xFF) != virtualKey) continue;
    // Modifiers must match exactly, so an extra one held also rules the mark out.
    if (((bits & 0x100) != 0) != shift) continue;
    if (((bits & 0x200) != 0) != control) continue;
    if (((bits & 0x400) != 0) != alt) continue;
    return mark;
  }
  return 0;
}

}  // namespace tesselin
