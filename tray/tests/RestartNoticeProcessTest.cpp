// The restart notice of the real tray program: ten seconds after the first
// start of a version it names the applications that still hold an older
// build of the DLL in a balloon, records the version, and stays silent at
// later starts. Balloons are read from a stand-in taskbar window, to which
// Wine's shell sends every notification-area call as WM_COPYDATA.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "common/win/Settings.h"
#include "common/win/UserFolder.h"
#include "tray/RunningVersion.h"
#include "tray/tests/AppChildren.h"
#include "tray/tests/MenuTestSupport.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {
namespace {

using namespace testing;

struct SeenBalloon {
  std::u16string title;
  std::u16string text;
};

std::vector<SeenBalloon> g_balloons;

// Layout of the data Wine 8.0's shell sends: flags at 8, szInfo at 280,
// szInfoTitle at 796.
LRESULT CALLBACK StandInTaskbar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const unsigned char*>(copy->lpData);
    if (copy->dwData == NIM_MODIFY && copy->cbData >= 924) {
      uint32_t flags = 0;
      memcpy(&flags, bytes + 8, 4);
      if (flags & 0x10 /* NIF_INFO */) {
        g_balloons.push_back({FromWide(reinterpret_cast<const wchar_t*>(bytes + 796)),
                              FromWide(reinterpret_cast<const wchar_t*>(bytes + 280))});
      }
    }
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::u16string ReadText(const wchar_t* name) {
  wchar_t text[1024] = {};
  DWORD bytes = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) {
    return u"<missing>";
  }
  return FromWide(text);
}

class RestartNoticeProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearUserState(PerUserFolder());
    g_balloons.clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = StandInTaskbar;
    windowClass.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&windowClass);
    taskbar_ = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(taskbar_, nullptr);

    const std::u16string dll = ProgramFolder() + u"TesselinTIP.dll";
    std::string image = ReadBytes(dll);
    ASSERT_GT(image.size(), 4096u);
    uint32_t p = 0;
    memcpy(&p, image.data() + 0x3C, 4);
    image[p + 8] ^= 1;  // the build before the update
    CreateDirectoryW(WidePtr(TempFilePath(u"tesselin-notice-old")), nullptr);
    oldDll_ = TempFilePath(u"tesselin-notice-old\\TesselinTIP.dll");
    ASSERT_TRUE(WriteBytes(oldDll_, image));
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, REG_SZ, WidePtr(dll),
                    static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
  }
  void TearDown() override {
    if (FindMenuWindow()) PostMessageW(FindTrayWindow(), WM_CANCELMODE, 0, 0);
    tray_.Stop();
    children_.EndAll();
    DestroyWindow(taskbar_);
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
    ClearUserState(PerUserFolder());
  }

  HWND taskbar_ = nullptr;
  std::u16string oldDll_;
  TrayProcess tray_;
  AppChildren children_;
};

TEST_F(RestartNoticeProcessTest, OneBalloonNamesTheStaleAppsAndItsClickOpensTheMenuWithThem) {
  ASSERT_NE(children_.Start(u"tool.exe", u"--load \"" + oldDll_ + u"\" --window \"Old tool\""), 0u);
  ASSERT_NE(WaitForWindow(u"Old tool"), nullptr);
  ASSERT_TRUE(tray_.Start());
  ASSERT_TRUE(tray_.WaitUntilRunning());
  EXPECT_EQ(ReadText(kRestartNoticeVersionValue), u"<missing>");
  ASSERT_TRUE(PumpUntil([] { return !g_balloons.empty(); }, 20000)) << "no balloon";
  EXPECT_EQ(g_balloons[0].title, u"Kandrel " + std::u16string(kRunningVersion));
  EXPECT_EQ(g_balloons[0].text,
            u"Restart tool to use the new version there. Apps opened since the update already have it.");
  // Recorded once the shell has taken the balloon.
  EXPECT_TRUE(PumpUntil([] { return ReadText(kRestartNoticeVersionValue) == kRunningVersion; }));
  EXPECT_EQ(ReadText(kRestartNoticeAppsValue), u"tool");

  // A click on the balloon opens the menu, whose first lines name the app.
  MenuProbe probe;
  ASSERT_TRUE(probe.Install(FindTrayWindow()));
  PostMessageW(FindTrayWindow(), WM_TRAY_NOTIFY, 1, NIN_BALLOONUSERCLICK);
  ASSERT_TRUE(PumpUntil([] { return FindMenuWindow() && IsWindowVisible(FindMenuWindow()); }));
  const std::vector<ProbedItem> items = ItemsUnder(probe.ReadMain());
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0].text, "Still on the old version: tool");
  EXPECT_TRUE(items[0].Has('G'));
  EXPECT_EQ(items[1].text, "Restart it to update");
  EXPECT_TRUE(items[2].Has('S'));
  EXPECT_TRUE(SaveScreenshot(u"menu-stale-apps.png"));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitMenuClosed());

  // The version is handled: the next start shows nothing.
  tray_.Stop();
  g_balloons.clear();
  ASSERT_TRUE(tray_.Start());
  ASSERT_TRUE(tray_.WaitUntilRunning());
  PumpFor(12000);
  EXPECT_TRUE(g_balloons.empty());
}

TEST_F(RestartNoticeProcessTest, NothingStaleRecordsTheVersionSilently) {
  ASSERT_TRUE(tray_.Start());
  ASSERT_TRUE(tray_.WaitUntilRunning());
  ASSERT_TRUE(PumpUntil([] { return ReadText(kRestartNoticeVersionValue) != u"<missing>"; }, 20000));
  EXPECT_EQ(ReadText(kRestartNoticeVersionValue), kRunningVersion);
  EXPECT_EQ(ReadText(kRestartNoticeAppsValue), u"");
  PumpFor(500);
  EXPECT_TRUE(g_balloons.empty());
}

}  // namespace
}  // namespace tesselin
