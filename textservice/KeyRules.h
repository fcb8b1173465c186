// Which keys end a word, and how a key maps to the mark it types.
#pragma once

#include <cstdint>

namespace tesselin {

// Why an autocorrection is attempted.
enum class KeyAction : int { Space = 0, Mark = 1, ControlTap = 2 };

// Virtual-key codes the key handler cares about (Windows values).
namespace vk {
constexpr uint32_t Back = 0x08;
constexpr uint32_t Return = 0x0D;
constexpr uint32_t Shift = 0x10;
constexpr uint32_t Control = 0x11;
constexpr uint32_t Menu = 0x12;
constexpr uint32_t Capital = 0x14;
constexpr uint32_t Escape = 0x1B;
constexpr uint32_t Space = 0x20;
constexpr uint32_t Insert = 0x2D;
constexpr uint32_t V = 0x56;
constexpr uint32_t Z = 0x5A;
constexpr uint32_t LWin = 0x5B;
constexpr uint32_t RWin = 0x5C;
constexpr uint32_t LShift = 0xA0;
constexpr uint32_t RShift = 0xA1;
constexpr uint32_t LControl = 0xA2;
constexpr uint32_t RControl = 0xA3;
constexpr uint32_t LMenu = 0xA4;
constexpr uint32_t RMenu = 0xA5;
constexpr uint32_t Packet = 0xE7;
}  // namespace vk

// The word-ending marks, in the order in which a key is tried against them.
constexpr char16_t kWordEndingMarks[] = {u',', u'!', u'?', u';', u':', u'.', u')',
                                         u'"', u'\u201C', u'\u201D', u'\u00AB', u'\u00BB'};

bool IsWordEndingMark(char16_t ch);
// The marks that move in front of the space a correction left (no quotes).
bool IsPunctuationAfterCorrectionMark(char16_t ch);
bool IsControlKey(uint32_t virtualKey);
// Modifier and lock keys that go to the application untouched.
bool IsLeftToApplication(uint32_t virtualKey);

// What the key handler asks of the keyboard layout and the key state.
class KeyboardQueries {
 public:
  virtual ~KeyboardQueries() = default;
  virtual bool ControlDown() const = 0;
  virtual bool ShiftDown() const = 0;
  virtual bool AltDown() const = 0;
  // VkKeyScanExW of the current layout: low byte key, bits 8..10 Shift, Ctrl, Alt; -1 for none.
  virtual int16_t KeyForChar(char16_t ch) const = 0;
  // MapVirtualKeyExW(MAPVK_VK_TO_CHAR) of the current layout; bit 31 marks a dead key.
  virtual uint32_t CharForKey(uint32_t virtualKey) const = 0;
  virtual bool IsAlphaNumeric(char16_t ch) const = 0;
  virtual uint64_t TickCount() const = 0;
};

// The first word-ending mark that the key types with the current modifiers; 0 for none.
char16_t MarkForKey(uint32_t virtualKey, const KeyboardQueries& keyboard);

}  // namespace tesselin
