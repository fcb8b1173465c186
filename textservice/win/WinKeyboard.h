// The key handler's view of the keyboard on Windows, and the keyboard rows
// of a layout for the engines.
#pragma once

#include <windows.h>

#include "engine/KeyboardNeighbours.h"
#include "textservice/KeyRules.h"

namespace tesselin {

class WinKeyboard final : public KeyboardQueries {
 public:
  bool ControlDown() const override;
  bool ShiftDown() const override;
  bool AltDown() const override;
  int16_t KeyForChar(char16_t ch) const override;
  uint32_t CharForKey(uint32_t virtualKey) const override;
  bool IsAlphaNumeric(char16_t ch) const override;
  uint64_t TickCount() const override;
};

KeyboardNeighbours BuildKeyboardRows(HKL layout);

}  // namespace tesselin
