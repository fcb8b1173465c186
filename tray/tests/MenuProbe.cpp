// Test-only DLL that reads the tray program's open menu from inside its
// process, since menu handles cannot be read from another process. The test
// hooks the tray's UI thread with ProbeMessageHook (WH_GETMESSAGE) and posts
// the registered message "TesselinMenuProbe" to the tray window; the hook
// then writes every open menu of that thread, submenus included, to
// %TEMP%\tesselin-menu-probe.txt and swallows the message.
//
// One line per item: depth (two spaces each), then
// id|flags|bitmap|rect|text, where flags are letters: S separator, P popup,
// C checked, G grayed or disabled, R radio check, H highlighted; bitmap is
// "-" for none, "close"/"restore" for the two system glyphs, else "dib";
// rect is the item's screen rectangle "left,top,right,bottom" for the items
// of the menu window itself, "-" for those of its closed submenus.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
  return out;
}

void DumpMenu(HWND window, HMENU menu, int depth, std::string& out) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_BITMAP;
    item.dwTypeData = text;
    item.cch = 511;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
    std::string flags;
    if (item.fType & MFT_SEPARATOR) flags += 'S';
    if (item.hSubMenu) flags += 'P';
    if (item.fState & MFS_CHECKED) flags += 'C';
    if (item.fState & (MFS_GRAYED | MFS_DISABLED)) flags += 'G';
    if (item.fType & MFT_RADIOCHECK) flags += 'R';
    if (item.fState & MFS_HILITE) flags += 'H';
    std::string bitmap = "-";
    if (item.hbmpItem == HBMMENU_POPUP_CLOSE) bitmap = "close";
    else if (item.hbmpItem == HBMMENU_POPUP_RESTORE) bitmap = "restore";
    else if (item.hbmpItem != nullptr) bitmap = "dib";
    std::string rect = "-";
    RECT area{};
    if (window && GetMenuItemRect(window, menu, static_cast<UINT>(i), &area)) {
      rect = std::to_string(area.left) + "," + std::to_string(area.top) + "," + std::to_string(area.right) + "," +
             std::to_string(area.bottom);
    }
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(item.hSubMenu ? 0 : item.wID) + "|" +
           flags + "|" + bitmap + "|" + rect + "|" + Utf8(text) + "\n";
    if (item.hSubMenu) DumpMenu(nullptr, item.hSubMenu, depth + 1, out);
  }
}

BOOL CALLBACK DumpMenuWindow(HWND window, LPARAM context) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (wcscmp(className, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
  auto& out = *reinterpret_cast<std::string*>(context);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
  out += "menu\n";
  if (menu) DumpMenu(window, menu, 1, out);
  return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT probeMessage = RegisterWindowMessageW(L"TesselinMenuProbe");
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && message->message == probeMessage) {
    std::string out;
    EnumThreadWindows(GetCurrentThreadId(), DumpMenuWindow, reinterpret_cast<LPARAM>(&out));
    out += "end\n";
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"tesselin-menu-probe.txt";
    const std::wstring partial = path + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
      CloseHandle(file);
      MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
