// The key handler's view of the keyboard on Windows, and the keyboard rows
// of a layout for the engines.
#pragma once

#include <windows.h>

#include <array>
#include <iterator>

#include "engine/KeyboardNeighbours.h"
#include "textservice/KeyRules.h"

namespace tesselin {

// Modifier states are read once per key call (each read is a round trip on
// some systems), and the keys of the word-ending marks once per layout.
class WinKeyboard final : public KeyboardQueries {
 public:
  void CaptureModifiers();
  // The key-down test and the key-down call of one key event see the same
  // key states, so the call reuses the test's capture for the same key and
  // reads afresh for any other; a key-up ends the reuse.
  void CaptureForTestKeyDown(uint32_t virtualKey);
  void CaptureForKeyDown(uint32_t virtualKey);
  void ForgetTestedKey() { testedKey_ = 0; }

  bool ControlDown() const override;
  bool ShiftDown() const override;
  bool AltDown() const override;
  int16_t KeyForChar(char16_t ch) const override;
  uint32_t CharForKey(uint32_t virtualKey) const override;
  bool IsAlphaNumeric(char16_t ch) const override;
  uint64_t TickCount() const override;

 private:
  bool control_ = false;
  bool shift_ = false;
  bool alt_ = false;
  uint32_t testedKey_ = 0;
  mutable HKL marksLayout_ = nullptr;
  mutable std::array<int16_t, std::size(kWordEndingMarks)> markKeys_{};
};

KeyboardNeighbours BuildKeyboardRows(HKL layout);

}  // namespace tesselin
