#include "textservice/win/WinKeyboard.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tesselin {
namespace {

void SetControlDown(bool down) {
  BYTE state[256] = {};
  if (down) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
  SetKeyboardState(state);
}

TEST(WinKeyboard, KeyDownReadsAfreshUnlessItFollowsTheTestOfTheSameKey) {
  WinKeyboard keyboard;
  struct Step {
    const char* name;
    bool controlWhenTested;
    uint32_t tested;   // 0: no test call before the key-down call
    bool keyUpBetween;
    uint32_t keyDown;
    bool expectedControl;
  };
  // Between the calls the key states change to "Ctrl up"; only the key-down
  // call of the tested key event keeps the test's reading.
  const Step steps[] = {
      {"same key event", true, 'Z', false, 'Z', true},
      {"another key", true, 'Z', false, 'X', false},
      {"no test call", true, 0, false, 'Z', false},
      {"key-up in between", true, 'Z', true, 'Z', false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    keyboard.ForgetTestedKey();
    SetControlDown(step.controlWhenTested);
    if (step.tested) keyboard.CaptureForTestKeyDown(step.tested);
    if (step.keyUpBetween) keyboard.ForgetTestedKey();
    SetControlDown(false);
    keyboard.CaptureForKeyDown(step.keyDown);
    EXPECT_EQ(keyboard.ControlDown(), step.expectedControl);
    // A second key-down of the same key is a new key event.
    SetControlDown(true);
    keyboard.CaptureForKeyDown(step.keyDown);
    EXPECT_TRUE(keyboard.ControlDown());
  }
  SetControlDown(false);
}

}  // namespace
}  // namespace tesselin
