#include "tray/win/OpenApps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tray/tests/AppChildren.h"
#include "tray/win/ForegroundTracker.h"

namespace tesselin {
namespace {

using testing::AppChildren;
using testing::WaitForWindow;

std::vector<OpenApp> AppsOf(DWORD processId) {
  std::vector<OpenApp> apps = EnumerateOpenApps();
  std::erase_if(apps, [&](const OpenApp& app) { return app.processId != processId; });
  return apps;
}

class OpenAppsTest : public ::testing::Test {
 protected:
  AppChildren children_;
};

TEST_F(OpenAppsTest, IdentityComesFromTheDescriptionTheFileNameOrTheConsoleClass) {
  ASSERT_NE(children_.Start(u"tray_test_app.exe", u"--window \"Described pad\""), 0u);
  ASSERT_NE(children_.Start(u"tool.exe", u"--window \"Plain tool\""), 0u);
  ASSERT_NE(children_.Start(u"tool.exe", u"--class ConsoleWindowClass \"Fake console\""), 0u);
  ASSERT_NE(children_.Start(u"tool.exe", u"--class Progman \"Fake desktop\" --class Shell_TrayWnd \"Fake taskbar\""),
            0u);
  const struct {
    const char16_t* title;
    const char16_t* key;
    const char16_t* displayName;
  } cases[] = {
      // Trailing white space of the description is dropped, "&" is kept.
      {u"Described pad", u"tray_test_app.exe", u"R&D Test Pad"},
      {u"Plain tool", u"tool.exe", u"tool"},
      {u"Fake console", u"conhost.exe", u"Console windows (cmd, PowerShell)"},
  };
  for (const auto& c : cases) {
    HWND window = WaitForWindow(c.title);
    ASSERT_NE(window, nullptr);
    const std::optional<AppIdentity> identity = IdentifyWindow(window);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->key, c.key);
    EXPECT_EQ(identity->displayName, c.displayName);
  }
  EXPECT_FALSE(IdentifyWindow(WaitForWindow(u"Fake desktop")));
  EXPECT_FALSE(IdentifyWindow(WaitForWindow(u"Fake taskbar")));
  EXPECT_FALSE(IdentifyWindow(nullptr));

  // The test's own windows are the tray program's own: no identity.
  HWND own = CreateWindowExW(0, L"STATIC", L"Own window", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
  EXPECT_FALSE(IdentifyWindow(own));
  DestroyWindow(own);
}

TEST_F(OpenAppsTest, OnlyVisibleUnownedTitledNonToolWindowsAreOpenAppsAndAProgramIsListedOnce) {
  const DWORD pad = children_.Start(
      u"tray_test_app.exe",
      u"--window \"Pad one\" --window \"Pad two\" --hidden \"Pad hidden\" --owned \"Pad owned\" "
      u"--toolwindow \"Pad tool window\" --untitled");
  ASSERT_NE(pad, 0u);
  const DWORD tool = children_.Start(u"tool.exe", u"--window \"Tool window\"");
  ASSERT_NE(WaitForWindow(u"Pad owned"), nullptr);
  ASSERT_NE(WaitForWindow(u"Tool window"), nullptr);

  const std::vector<OpenApp> padWindows = AppsOf(pad);
  ASSERT_EQ(padWindows.size(), 2u);  // "Pad one" and "Pad two"
  EXPECT_EQ(padWindows[0].identity.key, u"tray_test_app.exe");
  EXPECT_EQ(AppsOf(tool).size(), 1u);

  const std::vector<AppIdentity> listed = ListOpenApps();
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                          [](const AppIdentity& app) { return app.key == u"tray_test_app.exe"; }),
            1);
  // Sorted by display name: "R&D Test Pad" before "tool".
  auto position = [&](const char16_t* key) {
    return std::find_if(listed.begin(), listed.end(), [&](const AppIdentity& app) { return app.key == key; });
  };
  ASSERT_NE(position(u"tool.exe"), listed.end());
  EXPECT_LT(position(u"tray_test_app.exe"), position(u"tool.exe"));
}

TEST_F(OpenAppsTest, ForegroundTrackerKeepsTheLastApplicationAcrossTaskbarDesktopAndOwnWindows) {
  ASSERT_NE(children_.Start(u"tool.exe", u"--window \"Tool in front\""), 0u);
  ASSERT_NE(children_.Start(u"tool.exe", u"--class Shell_TrayWnd \"Taskbar stand-in\" --class Progman \"Desk\""), 0u);
  HWND tool = WaitForWindow(u"Tool in front");
  HWND taskbar = WaitForWindow(u"Taskbar stand-in");
  HWND desktop = WaitForWindow(u"Desk");
  ASSERT_TRUE(tool && taskbar && desktop);

  ForegroundTracker tracker;
  tracker.Start();  // the hook installs; under Wine its events never come
  tracker.OnForegroundWindow(tool);
  ASSERT_TRUE(tracker.LastForegroundApp());
  EXPECT_EQ(tracker.LastForegroundApp()->key, u"tool.exe");
  HWND own = CreateWindowExW(0, L"STATIC", L"Tray's own", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
  for (HWND window : {taskbar, desktop, own, HWND(nullptr)}) {
    tracker.OnForegroundWindow(window);
    ASSERT_TRUE(tracker.LastForegroundApp());
    EXPECT_EQ(tracker.LastForegroundApp()->key, u"tool.exe");
  }
  DestroyWindow(own);
}

}  // namespace
}  // namespace tesselin
