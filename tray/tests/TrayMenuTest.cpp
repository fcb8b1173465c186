// The tray menu of the real TesselinTray.exe under Wine: opened as a right
// click on the icon does, read through the probe DLL, driven with keys, and
// photographed (PNGs under the build tree's screenshots folder).
#include <gtest/gtest.h>

#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/Settings.h"
#include "common/win/UserFolder.h"
#include "tray/RunningVersion.h"
#include "tray/tests/AppChildren.h"
#include "tray/tests/MenuTestSupport.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {
namespace {

using namespace testing;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Each word twice, so that it counts as learned, oldest first.
std::string LearnedFile(int words, const std::string& prefix = "word") {
  std::string bytes;
  for (int i = 0; i < words; ++i) bytes += prefix + std::to_string(i) + "\n" + prefix + std::to_string(i) + "\n";
  return bytes;
}

std::string OsdText() {
  HWND osd = FindWindowW(L"TesselinOsd", nullptr);
  wchar_t text[256] = {};
  if (osd) GetWindowTextW(osd, text, 256);
  return Narrow(FromWide(text));
}

class TrayMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearUserState(PerUserFolder());
    CreatePerUserFolder(PerUserFolder());
  }
  void TearDown() override {
    if (FindMenuWindow()) PostMessageW(FindTrayWindow(), WM_CANCELMODE, 0, 0);
    tray_.Stop();
    children_.EndAll();
    ClearUserState(PerUserFolder());
  }

  void StartTray() {
    ASSERT_TRUE(tray_.Start());
    ASSERT_TRUE(tray_.WaitUntilRunning());
    ASSERT_TRUE(probe_.Install(FindTrayWindow()));
  }

  ProbedMenu OpenMenu() {
    EXPECT_TRUE(OpenTrayMenu(FindTrayWindow()));
    return probe_.ReadMain();
  }

  void CloseMenu() {
    while (FindMenuWindow() && IsWindowVisible(FindMenuWindow())) PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitMenuClosed());
    PumpFor(100);
  }

  // Opens the submenu `title` of the open main menu with the keyboard.
  void OpenSubmenu(const std::string& title) {
    ASSERT_TRUE(HighlightItem(probe_, title)) << title;
    PressKey(VK_RIGHT);
    PumpFor(200);
  }

  TrayProcess tray_;
  MenuProbe probe_;
  AppChildren children_;
};

TEST_F(TrayMenuTest, MainMenuShowsTheSettingsAsStoredAndAHotKeyHeldElsewhere) {
  // Another program holds Ctrl+Shift+Q before the tray starts.
  HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(RegisterHotKey(holder, 7, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'Q'));
  SetDword(L"Language", 1);
  SetDword(L"ShowPopup", 0);
  StartTray();

  const ProbedMenu menu = OpenMenu();
  EXPECT_TRUE(SaveScreenshot(u"menu-main.png"));
  const std::vector<ProbedItem> items = ItemsUnder(menu);
  EXPECT_EQ(Texts(items),
            (std::vector<std::string>{"&Enabled\tCtrl+Shift+Q (in use by another app)", "---", "E&nglish\tCtrl+Shift+W",
                                      "&German\tCtrl+Shift+W", "---", "Excluded &apps", "&Learned words", "---",
                                      "&Start with Windows", "Show &popup", "&Highlight color", "&Keyboard shortcuts",
                                      "&Check for updates", "&Update now", "---",
                                      "Version " + Narrow(std::u16string(kRunningVersion)), "E&xit"}));
  ASSERT_EQ(items.size(), 17u);
  EXPECT_TRUE(items[0].Has('C'));
  EXPECT_EQ(items[0].id, 1005u);
  EXPECT_FALSE(items[2].Has('C'));
  EXPECT_TRUE(items[3].Has('C'));
  EXPECT_TRUE(items[5].Has('P') && items[6].Has('P') && items[10].Has('P') && items[11].Has('P'));
  EXPECT_FALSE(items[8].Has('C'));
  EXPECT_FALSE(items[9].Has('C'));
  EXPECT_TRUE(items[12].Has('C'));
  EXPECT_EQ(items[13].id, 1014u);
  EXPECT_TRUE(items[15].Has('G'));
  EXPECT_EQ(items[16].id, 1004u);
  // No learned words yet.
  EXPECT_EQ(Texts(ItemsUnder(menu, "&Learned words")),
            (std::vector<std::string>{"No learned words yet", "Keep a word twice (Backspace after a correction),",
                                      "or type a new word 3 times"}));
  for (const ProbedItem& item : ItemsUnder(menu, "&Learned words")) EXPECT_TRUE(item.Has('G'));
  OpenSubmenu("&Learned words");
  EXPECT_TRUE(SaveScreenshot(u"menu-learned-0.png"));
  CloseMenu();
  UnregisterHotKey(holder, 7);
  DestroyWindow(holder);

  // The menu's commands change the settings; the next menu shows them.
  PostMessageW(FindTrayWindow(), WM_COMMAND, 1001, 0);
  PostMessageW(FindTrayWindow(), WM_COMMAND, 1006, 0);
  PumpFor(300);
  const std::vector<ProbedItem> again = ItemsUnder(OpenMenu());
  ASSERT_EQ(again.size(), 17u);
  EXPECT_TRUE(again[2].Has('C'));
  EXPECT_FALSE(again[3].Has('C'));
  EXPECT_TRUE(again[9].Has('C'));
  CloseMenu();
}

TEST_F(TrayMenuTest, TwoClicksInARowGiveOneMenu) {
  StartTray();
  // A double click: the second notification arrives while the first menu
  // is being built or shown.
  PostContextMenuClick(FindTrayWindow());
  PostContextMenuClick(FindTrayWindow());
  ASSERT_TRUE(PumpUntil([] { return FindMenuWindow() != nullptr && IsWindowVisible(FindMenuWindow()); }));
  // The probe's request is posted after both clicks: when it is answered,
  // the second click has been handled.
  EXPECT_EQ(probe_.OpenCount(), 1u);
  EXPECT_EQ(ItemsUnder(probe_.ReadMain()).size(), 17u);
  CloseMenu();
  EXPECT_EQ(probe_.OpenCount(), 0u);
  // The next click opens a menu again.
  OpenMenu();
  EXPECT_EQ(probe_.OpenCount(), 1u);
  CloseMenu();
}

TEST_F(TrayMenuTest, KeyboardShortcutsOfferEachHotKeysChoicesAndOff) {
  // Another program holds one of the offered combinations.
  HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(RegisterHotKey(holder, 7, MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_NOREPEAT, 'L'));
  StartTray();

  ProbedMenu menu = OpenMenu();
  // The menu in its normal state (both hot keys the program's own).
  EXPECT_TRUE(SaveScreenshot(u"menu-normal.png"));
  EXPECT_EQ(ItemsUnder(menu)[0].text, "&Enabled\tCtrl+Shift+Q");
  std::vector<ProbedItem> shortcuts = ItemsUnder(menu, "&Keyboard shortcuts");
  EXPECT_EQ(Texts(shortcuts),
            (std::vector<std::string>{"Turn autocorrect on or off", "Ctrl+Shift+Q", "Ctrl+Alt+Shift+A",
                                      "Ctrl+Alt+Shift+K", "Off", "---", "Switch language", "Ctrl+Shift+W",
                                      "Ctrl+Alt+Shift+L (in use by another app)", "Ctrl+Alt+Shift+G", "Off"}));
  ASSERT_EQ(shortcuts.size(), 11u);
  EXPECT_TRUE(shortcuts[0].Has('G'));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(shortcuts[1 + i].id, 1200u + i);
    EXPECT_EQ(shortcuts[7 + i].id, 1210u + i);
    // The radio marks the combination in use.
    EXPECT_EQ(shortcuts[1 + i].Has('C'), i == 0) << i;
    EXPECT_EQ(shortcuts[7 + i].Has('C'), i == 0) << i;
  }
  OpenSubmenu("&Keyboard shortcuts");
  EXPECT_TRUE(SaveScreenshot(u"menu-keyboard-shortcuts.png"));
  // Off for the first hot key, chosen with the keyboard.
  ASSERT_TRUE(HighlightItem(probe_, "Off"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitMenuClosed());
  PumpFor(300);

  menu = OpenMenu();
  EXPECT_EQ(ItemsUnder(menu)[0].text, "&Enabled");
  shortcuts = ItemsUnder(menu, "&Keyboard shortcuts");
  ASSERT_EQ(shortcuts.size(), 11u);
  EXPECT_TRUE(shortcuts[4].Has('C'));
  EXPECT_FALSE(shortcuts[1].Has('C'));
  CloseMenu();
  // The freed combination is anyone's now.
  EXPECT_TRUE(RegisterHotKey(holder, 8, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'Q'));
  UnregisterHotKey(holder, 8);
  UnregisterHotKey(holder, 7);
  DestroyWindow(holder);
}

TEST_F(TrayMenuTest, BalloonsOnTheScreen) {
  // Photographed on Wine's own notification area (a balloon shows about
  // 4 s after it was set); what they say is checked in TrayAnswersTest.
  // First the registered DLL without its dictionaries, said at start.
  const std::u16string folder = TempFilePath(u"tesselin-balloon-shot\\");
  CreateDirectoryW(WidePtr(folder), nullptr);
  ASSERT_TRUE(WriteBytes(folder + u"TesselinTIP.dll", "MZ"));
  const std::u16string dll = folder + u"TesselinTIP.dll";
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, REG_SZ, WidePtr(dll),
                  static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
  StartTray();
  PumpFor(4500);
  EXPECT_TRUE(SaveScreenshot(u"balloon-dictionaries-missing.png"));
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr);
  DeleteFileW(WidePtr(dll));
  RemoveDirectoryW(WidePtr(folder));
  // Then a second start.
  EXPECT_EQ(TrayProcess::RunToEnd(u""), 0);
  PumpFor(4500);
  EXPECT_TRUE(SaveScreenshot(u"balloon-already-running.png"));
}

TEST_F(TrayMenuTest, HighlightColorsAreRadioItemsWithSwatchesAndWhiteGraysStrong) {
  SetDword(L"HighlightColor", 9);  // out of range: shown as White
  SetDword(L"HighlightStrong", 1);
  StartTray();
  ProbedMenu menu = OpenMenu();
  std::vector<ProbedItem> colors = ItemsUnder(menu, "&Highlight color");
  EXPECT_EQ(Texts(colors), (std::vector<std::string>{"&White", "&Blue", "&Green", "&Yellow", "&Orange", "&Purple",
                                                     "Windows &accent color", "---", "&Strong colors"}));
  ASSERT_EQ(colors.size(), 9u);
  for (int row = 0; row < 7; ++row) {
    EXPECT_EQ(colors[row].id, 1100u + row);
    EXPECT_EQ(colors[row].bitmap, "dib") << row;
    // The radio check marks only the chosen row.
    EXPECT_EQ(colors[row].Has('R'), row == 0) << row;
    EXPECT_EQ(colors[row].Has('C'), row == 0) << row;
  }
  EXPECT_EQ(colors[8].id, 1099u);
  EXPECT_TRUE(colors[8].Has('G'));
  EXPECT_TRUE(colors[8].Has('C'));  // grayed, but its check stays
  CloseMenu();

  // Yellow chosen from the submenu with the keyboard.
  OpenMenu();
  OpenSubmenu("&Highlight color");
  ASSERT_TRUE(HighlightItem(probe_, "&Yellow"));
  EXPECT_TRUE(SaveScreenshot(u"menu-colors.png"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitMenuClosed());
  PumpFor(300);
  const HighlightSetting chosen = ReadHighlightSetting();
  EXPECT_EQ(chosen.index, 3);
  EXPECT_TRUE(chosen.strong);
  colors = ItemsUnder(OpenMenu(), "&Highlight color");
  ASSERT_EQ(colors.size(), 9u);
  EXPECT_TRUE(colors[3].Has('C'));
  EXPECT_FALSE(colors[0].Has('C'));
  EXPECT_FALSE(colors[8].Has('G'));
  CloseMenu();
}

TEST_F(TrayMenuTest, LearnedWordsNewestFirstWithOlderPastTwenty) {
  const struct {
    int words;
    const char16_t* shot;
  } cases[] = {{20, u"menu-learned-20.png"}, {21, u"menu-learned-21.png"}};
  StartTray();
  for (const auto& c : cases) {
    // c.words learned words, the newest with a hyphen, and a candidate. (An
    // ampersand cannot reach the file: its lines allow letters, digits,
    // apostrophes and hyphens only; menu escaping is shown with "R&D Test Pad".)
    ASSERT_TRUE(WriteBytes(LearnedWordsPath(), LearnedFile(c.words - 1) + "e-mail\ne-mail\nonce\n"));
    const ProbedMenu menu = OpenMenu();
    const std::string title = "&Learned words (" + std::to_string(c.words) + ")";
    const std::vector<ProbedItem> words = ItemsUnder(menu, title);
    ASSERT_FALSE(words.empty()) << title << " in " << ::testing::PrintToString(Texts(ItemsUnder(menu)));
    EXPECT_EQ(words[0].text, "Click words to forget them");
    EXPECT_TRUE(words[0].Has('G'));
    EXPECT_EQ(words[1].text, "e-mail");
    EXPECT_EQ(words[1].id, 3000u);
    EXPECT_EQ(words[1].bitmap, "close");
    EXPECT_EQ(words[2].text, "word" + std::to_string(c.words - 2));
    EXPECT_EQ(words[20].text, "word" + std::to_string(c.words - 20));
    EXPECT_EQ(words[20].id, 3019u);
    if (c.words == 20) {
      EXPECT_EQ(Texts({words.begin() + 21, words.end()}), (std::vector<std::string>{"---", "&Forget all..."}));
    } else {
      EXPECT_EQ(Texts({words.begin() + 21, words.end()}),
                (std::vector<std::string>{"Older (1)", "---", "&Forget all..."}));
      const std::vector<ProbedItem> older = ItemsUnder(menu, "Older (1)");
      EXPECT_EQ(Texts(older), (std::vector<std::string>{"word0"}));
      ASSERT_EQ(older.size(), 1u);
      EXPECT_EQ(older[0].id, 3020u);
      EXPECT_EQ(older[0].bitmap, "close");
    }
    EXPECT_EQ(words.back().id, 1007u);
    OpenSubmenu(title);
    EXPECT_TRUE(SaveScreenshot(c.shot));
    CloseMenu();
  }
}

TEST_F(TrayMenuTest, MarkedWordsAreForgottenTogetherWhenTheMenuClosesAndUnmarkedOnesStay) {
  const std::string file = LearnedFile(5);
  ASSERT_TRUE(WriteBytes(LearnedWordsPath(), file));
  StartTray();

  // Mark one and unmark it again: nothing is forgotten.
  OpenMenu();
  OpenSubmenu("&Learned words (5)");
  ASSERT_TRUE(HighlightItem(probe_, "word3"));
  PressKey(VK_RETURN);
  EXPECT_EQ(ItemsUnder(probe_.ReadMain(), "&Learned words (5)")[2].bitmap, "restore");
  PressKey(VK_RETURN);
  EXPECT_EQ(ItemsUnder(probe_.ReadMain(), "&Learned words (5)")[2].bitmap, "close");
  CloseMenu();
  EXPECT_EQ(ReadBytes(LearnedWordsPath()), file);

  // Three marked, closed with Escape: all three go in one rewrite.
  OpenMenu();
  OpenSubmenu("&Learned words (5)");
  for (const char* word : {"word4", "word2", "word0"}) {
    ASSERT_TRUE(HighlightItem(probe_, word)) << word;
    PressKey(VK_RETURN);
  }
  const std::vector<ProbedItem> marked = ItemsUnder(probe_.ReadMain(), "&Learned words (5)");
  ASSERT_GE(marked.size(), 6u);
  EXPECT_TRUE(marked[1].Has('G'));
  EXPECT_EQ(marked[1].bitmap, "restore");
  EXPECT_FALSE(marked[2].Has('G'));
  EXPECT_TRUE(SaveScreenshot(u"menu-learned-marked.png"));
  CloseMenu();
  EXPECT_EQ(ReadBytes(LearnedWordsPath()), "word1\nword1\nword3\nword3\n");
  EXPECT_TRUE(PumpUntil([] { return OsdText() == "Forgotten: 3 words"; }, 3000)) << OsdText();

  // A click marks a word too and keeps the menu open; one marked word is
  // named when the menu closes.
  OpenMenu();
  OpenSubmenu("&Learned words (2)");
  ProbedItem word3;
  for (const ProbedItem& item : ItemsUnder(InnermostMenu(probe_))) {
    if (item.text == "word3") word3 = item;
  }
  ASSERT_GT(word3.rect.bottom, word3.rect.top) << "no rectangle for word3";
  ClickAt(word3.rect);
  ASSERT_TRUE(FindMenuWindow() && IsWindowVisible(FindMenuWindow()));
  EXPECT_EQ(ItemsUnder(probe_.ReadMain(), "&Learned words (2)")[1].bitmap, "restore");
  CloseMenu();
  EXPECT_EQ(ReadBytes(LearnedWordsPath()), "word1\nword1\n");
  EXPECT_TRUE(PumpUntil([] { return OsdText() == "Forgotten: word3"; }, 3000)) << OsdText();
}

TEST_F(TrayMenuTest, ForgetAllAsksWithTheCountAndEmptiesTheFile) {
  ASSERT_TRUE(WriteBytes(LearnedWordsPath(), LearnedFile(1)));
  StartTray();
  PostMessageW(FindTrayWindow(), WM_COMMAND, 1007, 0);
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = FindWindowW(L"#32770", L"Kandrel")) != nullptr; }));
  wchar_t question[512] = {};
  GetDlgItemTextW(box, 0xFFFF, question, 512);
  EXPECT_EQ(Narrow(FromWide(question)),
            "Forget all 1 learned word?\n\nThey'll be corrected again like any word the dictionary doesn't know.");
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  EXPECT_TRUE(PumpUntil([] { return ReadBytes(LearnedWordsPath()).empty(); }));
  EXPECT_TRUE(FileExists(LearnedWordsPath()));
  EXPECT_TRUE(PumpUntil([] { return OsdText() == "Learned words forgotten"; }, 3000)) << OsdText();
}

TEST_F(TrayMenuTest, ExcludedAppsOffersTheLastApplicationListsOpenOnesOnceAndTheExcludedRest) {
  // Shown without activation: a late activation of one of them would take
  // the foreground from the tool before the tray reads it.
  ASSERT_NE(children_.Start(u"tray_test_app.exe", u"--no-activate --window \"Pad A\" --window \"Pad B\""), 0u);
  ASSERT_NE(children_.Start(u"tool.exe", u"--no-activate --class ConsoleWindowClass \"Console\""), 0u);
  ASSERT_NE(WaitForWindow(u"Pad B"), nullptr);
  ASSERT_NE(WaitForWindow(u"Console"), nullptr);
  // The application in front when the tray starts is the last one used.
  ASSERT_NE(children_.Start(u"tool.exe", u"--window \"Tool in front\""), 0u);
  HWND tool = WaitForWindow(u"Tool in front");
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    if (GetForegroundWindow() != tool) SetForegroundWindow(tool);
    return GetForegroundWindow() == tool;
  }));
  StartTray();

  ProbedMenu menu = OpenMenu();
  std::vector<ProbedItem> apps = ItemsUnder(menu, "Excluded &apps");
  ASSERT_GE(apps.size(), 6u);
  EXPECT_EQ(apps[0].text, "Exclude: tool");
  EXPECT_EQ(apps[0].id, 2000u);
  EXPECT_EQ(apps[2].text, "Open apps (checked = excluded)");
  std::vector<std::string> open;
  for (size_t i = 3; i < apps.size() && !apps[i].Has('S'); ++i) {
    if (apps[i].text == "Wine Explorer") continue;  // Wine's own shell window
    open.push_back(apps[i].text + (apps[i].Has('C') ? " [x]" : ""));
  }
  // Sorted by display name, each program once, the console excluded by default.
  EXPECT_EQ(open, (std::vector<std::string>{"Console windows (cmd, PowerShell) [x]", "R&&D Test Pad", "tool"}));
  EXPECT_EQ(apps.back().text, "Excluded, not open (22)");
  EXPECT_EQ(ItemsUnder(menu, "Excluded, not open (22)").size(), 22u);
  EXPECT_EQ(ItemsUnder(menu, "Excluded, not open (22)")[0].text, "1Password");
  OpenSubmenu("Excluded &apps");
  EXPECT_TRUE(SaveScreenshot(u"menu-excluded-apps.png"));

  // Choosing the first item excludes the tool.
  ASSERT_TRUE(HighlightItem(probe_, "Exclude: tool"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitMenuClosed());
  EXPECT_TRUE(PumpUntil([] { return IsExcluded(u"tool.exe"); }));
  EXPECT_TRUE(PumpUntil([] { return OsdText() == "Autocorrect off in tool"; }, 3000)) << OsdText();

  apps = ItemsUnder(OpenMenu(), "Excluded &apps");
  ASSERT_GE(apps.size(), 6u);
  EXPECT_EQ(apps[0].text, "Include again: tool");
  EXPECT_EQ(apps[5].text, "tool");
  EXPECT_TRUE(apps[5].Has('C'));
  CloseMenu();
  // A command beyond the table does nothing; the toggle works from any sender.
  PostMessageW(FindTrayWindow(), WM_COMMAND, 2000 + 499, 0);
  PostMessageW(FindTrayWindow(), WM_COMMAND, 2000, 0);
  EXPECT_TRUE(PumpUntil([] { return !IsExcluded(u"tool.exe"); }));
  EXPECT_TRUE(PumpUntil([] { return OsdText() == "Autocorrect on in tool"; }, 3000)) << OsdText();
}

}  // namespace
}  // namespace tesselin
