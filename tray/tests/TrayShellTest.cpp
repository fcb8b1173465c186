// What the running tray program shows: its notification-area icon (seen
// through a fake taskbar), balloons, the hot keys and the on-screen label.
#include <gtest/gtest.h>

#include "tray/GlyphMeasures.h"
#include "tray/RunningVersion.h"
#include "tray/TrayTexts.h"
#include "tray/tests/FakeTaskbar.h"
#include "tray/tests/TrayProcessFixture.h"

namespace tesselin::testing {
namespace {

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring TooltipFor(bool german, bool enabled) { return Wide(TrayTooltip(german, enabled, kRunningVersion)); }

// The frame's top stroke at the icon's centre column (the margin row).
uint32_t FramePixel(const NotifyCall& call) {
  return call.Pixel(call.iconWidth / 2, MeasureGlyph(call.iconWidth).margin);
}

class TrayShellTest : public TrayProcessTest {
 protected:
  void SetUp() override {
    TrayProcessTest::SetUp();
    ASSERT_TRUE(taskbar_.Valid());
  }

  // Waits for a call of `action` with `flag` after `from` calls.
  const NotifyCall* WaitForCall(size_t from, DWORD action, UINT flag = 0) {
    const NotifyCall* found = nullptr;
    PumpUntil([&] {
      for (size_t i = from; i < taskbar_.Calls().size(); ++i) {
        const NotifyCall& call = taskbar_.Calls()[i];
        if (call.action == action && (flag == 0 || (call.flags & flag))) found = &call;
      }
      return found != nullptr;
    });
    return found;
  }

  FakeTaskbar taskbar_;
};

TEST_F(TrayShellTest, IconIsAddedWithItsRecordAndPicture) {
  StartTray();
  const NotifyCall* add = WaitForCall(0, NIM_ADD);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->id, 1u);
  EXPECT_EQ(add->flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(add->callbackMessage, 0x8001u);
  EXPECT_EQ(add->tip, TooltipFor(false, true));
  // The taskbar's DPI is 96 here: a 16-pixel icon, white on the dark taskbar.
  ASSERT_EQ(add->iconWidth, GetSystemMetricsForDpi(SM_CXSMICON, 96));
  ASSERT_EQ(add->iconBits, 32);
  ASSERT_FALSE(add->pixels.empty());
  EXPECT_EQ(FramePixel(*add), 0xFFFFFFFFu);
  EXPECT_EQ(add->Pixel(0, 0) >> 24, 0u);
}

TEST_F(TrayShellTest, SwitchesRedrawTheIconAndTooltip) {
  StartTray();
  ASSERT_NE(WaitForCall(0, NIM_ADD), nullptr);
  struct Step {
    int command;
    bool german, enabled;
    uint32_t frame;
  };
  const Step steps[] = {
      {ID_ENABLED, false, false, 0x66FFFFFF},
      {ID_LANGUAGE_GERMAN, true, false, 0x66FFFFFF},
      {ID_ENABLED, true, true, 0xFFFFFFFF},
      {ID_LANGUAGE_ENGLISH, false, true, 0xFFFFFFFF},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const size_t from = taskbar_.Calls().size();
    Command(step.command);
    const NotifyCall* modify = WaitForCall(from, NIM_MODIFY, NIF_ICON);
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->tip, TooltipFor(step.german, step.enabled));
    ASSERT_FALSE(modify->pixels.empty());
    EXPECT_EQ(FramePixel(*modify), step.frame);
  }
  // A light taskbar: near-black, picked up at the next settings change.
  const DWORD light = 1;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            L"SystemUsesLightTheme", REG_DWORD, &light, sizeof light),
            ERROR_SUCCESS);
  const size_t from = taskbar_.Calls().size();
  Send(WM_WININICHANGE, 0);
  const NotifyCall* modify = WaitForCall(from, NIM_MODIFY, NIF_ICON);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"SystemUsesLightTheme");
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(FramePixel(*modify), 0xFF1A1A1Au);
}

TEST_F(TrayShellTest, BalloonsOfTheUpdateResults) {
  StartTray();
  struct Case {
    WPARAM result;
    BalloonText expected;
    DWORD infoFlags;
  };
  const Case cases[] = {
      {1, UpdateCheckedBalloon(1, u"", kRunningVersion), NIIF_INFO},
      {2, UpdateCheckedBalloon(2, u"", kRunningVersion), NIIF_WARNING},
      // Nothing is on offer: the version is left empty.
      {0, UpdateCheckedBalloon(0, u"", kRunningVersion), NIIF_INFO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const size_t from = taskbar_.Calls().size();
    PostMessageW(FindTrayWindow(), WM_UPDATE_CHECKED, c.result, 0);
    const NotifyCall* balloon = WaitForCall(from, NIM_MODIFY, NIF_INFO);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->flags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(balloon->id, 1u);
    EXPECT_EQ(balloon->infoTitle, Wide(c.expected.title));
    EXPECT_EQ(balloon->info, Wide(c.expected.text));
    EXPECT_EQ(balloon->infoFlags, c.infoFlags);
  }
  EXPECT_EQ(taskbar_.Last(NIM_MODIFY, NIF_INFO)->info, L"Installing version . Kandrel restarts by itself in a moment.");
}

TEST_F(TrayShellTest, TaskbarCreatedAddsTheIconAgain) {
  // No taskbar yet: the first add fails, the program runs on.
  taskbar_.AcceptAdd(false);
  StartTray();
  ASSERT_NE(WaitForCall(0, NIM_ADD), nullptr);
  taskbar_.AcceptAdd(true);
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const size_t from = taskbar_.Calls().size();
    PostMessageW(FindTrayWindow(), taskbarCreated, 0, 0);
    const NotifyCall* add = WaitForCall(from, NIM_ADD);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->tip, TooltipFor(false, true));
    ASSERT_FALSE(add->pixels.empty());
    EXPECT_NE(WaitForCall(from, NIM_MODIFY, NIF_ICON), nullptr);
  }
  // Exit takes the icon away.
  const size_t from = taskbar_.Calls().size();
  PostMessageW(FindTrayWindow(), WM_COMMAND, ID_EXIT, 0);
  EXPECT_NE(WaitForCall(from, NIM_DELETE), nullptr);
}

TEST_F(TrayShellTest, NoOfferNoUpdateBalloonAndAClickWithNothingPending) {
  StartTray();
  ASSERT_NE(WaitForCall(0, NIM_ADD), nullptr);
  // No update is on offer in this run (the release address is not reached
  // within the test), so a state change shows nothing.
  const size_t from = taskbar_.Calls().size();
  Send(WM_UPDATE_STATE_CHANGED, 0);
  // A click on a balloon that offered nothing, and one after a time-out.
  Send(WM_TRAY_NOTIFY, kTrayIconId, NIN_BALLOONUSERCLICK);
  PostMessageW(FindTrayWindow(), WM_UPDATE_CHECKED, 1, 0);
  ASSERT_NE(WaitForCall(from, NIM_MODIFY, NIF_INFO), nullptr);
  Send(WM_TRAY_NOTIFY, kTrayIconId, NIN_BALLOONTIMEOUT);
  Send(WM_TRAY_NOTIFY, kTrayIconId, NIN_BALLOONUSERCLICK);
  PumpFor(300);
  size_t balloons = 0;
  for (size_t i = from; i < taskbar_.Calls().size(); ++i) balloons += (taskbar_.Calls()[i].flags & NIF_INFO) != 0;
  EXPECT_EQ(balloons, 1u);
  // Still running and answering.
  Command(ID_ENABLED);
  EXPECT_EQ(State().enabled, 0u);
}

}  // namespace
}  // namespace tesselin::testing
