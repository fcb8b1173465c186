// Test support for the tray menu: reading the open menu of the real tray
// program through the probe DLL, driving it with keys, and screenshots.
#pragma once

#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/StoreTestSupport.h"
#include "common/win/WinHandles.h"
#include "tray/tests/TrayTestSupport.h"
#include "tray/win/GdiplusHeaders.h"

namespace tesselin::testing {

struct ProbedItem {
  int depth = 0;
  unsigned id = 0;
  std::string flags;
  std::string bitmap;
  RECT rect{};  // on screen, for the items of an open menu window
  std::string text;
  bool Has(char flag) const { return flags.find(flag) != std::string::npos; }
};

// One open menu window's whole tree, items in order, submenus after their item.
using ProbedMenu = std::vector<ProbedItem>;

// The items of the submenu under the item `title` (depth + 1), or of the
// top level with an empty title.
inline std::vector<ProbedItem> ItemsUnder(const ProbedMenu& menu, const std::string& title = {}) {
  std::vector<ProbedItem> items;
  int depth = 1;
  size_t i = 0;
  if (!title.empty()) {
    while (i < menu.size() && menu[i].text != title) ++i;
    if (i == menu.size()) return items;
    depth = menu[i].depth + 1;
    ++i;
  }
  for (; i < menu.size() && menu[i].depth >= depth; ++i) {
    if (menu[i].depth == depth) items.push_back(menu[i]);
  }
  return items;
}

inline std::vector<std::string> Texts(const std::vector<ProbedItem>& items) {
  std::vector<std::string> texts;
  for (const ProbedItem& item : items) texts.push_back(item.Has('S') ? "---" : item.text);
  return texts;
}

class MenuProbe {
 public:
  // Hooks the UI thread of the tray window with the probe DLL beside the test.
  bool Install(HWND trayWindow) {
    trayWindow_ = trayWindow;
    const DWORD thread = GetWindowThreadProcessId(trayWindow, nullptr);
    module_ = LoadLibraryW(WidePtr(ProgramFolder() + u"tray_menu_probe.dll"));
    if (!module_) return false;
    auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, "ProbeMessageHook")));
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, proc, module_, thread);
    return hook_ != nullptr;
  }
  ~MenuProbe() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (module_) FreeLibrary(module_);
  }

  // Every open menu window of the tray's thread; empty when none is open
  // or the probe did not answer.
  std::vector<ProbedMenu> Read() {
    const std::u16string path = TempFilePath(u"tesselin-menu-probe.txt");
    DeleteFileW(WidePtr(path));
    PostMessageW(trayWindow_, RegisterWindowMessageW(L"TesselinMenuProbe"), 0, 0);
    if (!PumpUntil([&] { return FileExists(path); }, 5000)) return {};
    std::vector<ProbedMenu> menus;
    std::istringstream lines(ReadBytes(path));
    std::string line;
    while (std::getline(lines, line)) {
      if (line == "menu") {
        menus.emplace_back();
        continue;
      }
      if (line == "end" || menus.empty()) continue;
      ProbedItem item;
      size_t at = 0;
      while (at < line.size() && line[at] == ' ') ++at;
      item.depth = static_cast<int>(at / 2);
      std::string fields[4];
      for (int f = 0; f < 4; ++f) {
        const size_t bar = line.find('|', at);
        fields[f] = line.substr(at, bar - at);
        at = bar + 1;
      }
      item.id = static_cast<unsigned>(std::stoul(fields[0]));
      item.flags = fields[1];
      item.bitmap = fields[2];
      if (fields[3] != "-") {
        sscanf(fields[3].c_str(), "%ld,%ld,%ld,%ld", &item.rect.left, &item.rect.top, &item.rect.right,
               &item.rect.bottom);
      }
      item.text = line.substr(at);
      menus.back().push_back(item);
    }
    return menus;
  }

  // The open menu tree that holds the most items (the main menu when it is open).
  ProbedMenu ReadMain() {
    ProbedMenu main;
    for (ProbedMenu& menu : Read()) {
      if (menu.size() > main.size()) main = std::move(menu);
    }
    return main;
  }

  // The open menu windows; the last is the innermost.
  size_t OpenCount() { return Read().size(); }

 private:
  HWND trayWindow_ = nullptr;
  HMODULE module_ = nullptr;
  HHOOK hook_ = nullptr;
};

inline HWND FindMenuWindow() { return FindWindowW(L"#32768", nullptr); }

// The notification a right click on the icon gives (version 4): the event
// and the icon id in lParam, the point in wParam.
inline void PostContextMenuClick(HWND trayWindow, int x = 320, int y = 240) {
  PostMessageW(trayWindow, WM_TRAY_NOTIFY, MAKEWPARAM(x, y), MAKELPARAM(WM_CONTEXTMENU, kTrayIconId));
}

// Opens the tray menu as a right click on the icon does.
inline bool OpenTrayMenu(HWND trayWindow) {
  SetCursorPos(320, 240);
  PostContextMenuClick(trayWindow);
  return PumpUntil([] { return FindMenuWindow() != nullptr && IsWindowVisible(FindMenuWindow()); }, 10000);
}

inline void PressKey(WPARAM key) {
  PostMessageW(FindMenuWindow(), WM_KEYDOWN, key, 0);
  PostMessageW(FindMenuWindow(), WM_KEYUP, key, 0xC0000000);
  PumpFor(60);
}

inline bool WaitMenuClosed() {
  return PumpUntil([] { return FindMenuWindow() == nullptr || !IsWindowVisible(FindMenuWindow()); }, 10000);
}

// Moves the highlight down in the innermost open menu until the item with
// `text` is highlighted; false when it never is.
inline bool HighlightItem(MenuProbe& probe, const std::string& text, int maxSteps = 40) {
  for (int step = 0; step < maxSteps; ++step) {
    const std::vector<ProbedMenu> menus = probe.Read();
    if (menus.empty()) return false;
    // The innermost menu is the smallest open tree.
    const ProbedMenu* inner = &menus.front();
    for (const ProbedMenu& menu : menus) {
      if (menu.size() < inner->size()) inner = &menu;
    }
    for (const ProbedItem& item : ItemsUnder(*inner)) {
      if (item.text == text && item.Has('H')) return true;
    }
    PressKey(VK_DOWN);
  }
  return false;
}

// The innermost open menu (the smallest open tree).
inline ProbedMenu InnermostMenu(MenuProbe& probe) {
  std::vector<ProbedMenu> menus = probe.Read();
  if (menus.empty()) return {};
  size_t inner = 0;
  for (size_t i = 1; i < menus.size(); ++i) {
    if (menus[i].size() < menus[inner].size()) inner = i;
  }
  return menus[inner];
}

// A left click with the real mouse at the centre of `rect`.
inline void ClickAt(const RECT& rect) {
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  PumpFor(100);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
  PumpFor(200);
}

// The screen as a PNG file under the build tree; false when it failed.
inline bool SaveScreenshot(const std::u16string& name) {
  CreateDirectoryW(WidePtr(ProgramFolder() + u"..\\screenshots"), nullptr);
  const std::u16string path = ProgramFolder() + u"..\\screenshots\\" + name;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool saved = false;
  {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    Gdiplus::Bitmap image(bitmap, nullptr);
    const CLSID pngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    saved = image.Save(WidePtr(path), &pngEncoder, nullptr) == Gdiplus::Ok;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  Gdiplus::GdiplusShutdown(token);
  return saved;
}

}  // namespace tesselin::testing
