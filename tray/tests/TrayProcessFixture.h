// The fixture of the tests that run the real tray program: a clean user
// state before and after, and the program stopped at the end.
#pragma once

#include <gtest/gtest.h>

#include "common/win/UserFolder.h"
#include "tray/tests/TrayTestSupport.h"

namespace tesselin::testing {

class TrayProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tray left over from an aborted run would answer for this one.
    if (HWND window = FindTrayWindow()) {
      PostMessageW(window, WM_COMMAND, ID_EXIT, 0);
      PumpUntil([] { return FindTrayWindow() == nullptr; });
    }
    ClearUserState(PerUserFolder());
  }
  void TearDown() override {
    if (tray_.Running()) {
      EXPECT_EQ(tray_.Stop(), 0);
    }
    ClearUserState(PerUserFolder());
  }

  void StartTray() {
    ASSERT_TRUE(tray_.Start());
    ASSERT_TRUE(tray_.WaitUntilRunning());
  }

  LanguageState State() {
    LanguageState state;
    EXPECT_TRUE(ReadState(state));
    return state;
  }

  // Sends a message to the main window and waits for its answer, running
  // this thread's messages meanwhile (the fake taskbar receives calls).
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(FindTrayWindow(), message, wParam, lParam, SMTO_NORMAL, 5000, &result), 0);
    return static_cast<LRESULT>(result);
  }
  LRESULT Command(int id) { return Send(WM_COMMAND, id); }

  TrayProcess tray_;
};

}  // namespace tesselin::testing
