#include "tray/win/TrayMenu.h"

#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/Settings.h"
#include "common/win/StartWithWindows.h"
#include "common/win/WinHandles.h"
#include "tray/ColorSwatch.h"
#include "tray/ExcludedAppsMenuModel.h"
#include "tray/LearnedWordsMenu.h"
#include "tray/MenuCommands.h"
#include "tray/MenuTexts.h"
#include "tray/win/OpenApps.h"

namespace tesselin {

namespace {

// The message-filter hook has no context of its own: the menu now open on
// the UI thread.
TrayMenu* g_openMenu = nullptr;

void AppendText(HMENU menu, UINT flags, UINT_PTR id, const std::u16string& text) {
  AppendMenuW(menu, MF_STRING | flags, id, WidePtr(text));
}

void AppendGrayed(HMENU menu, const std::u16string& text) { AppendText(menu, MF_GRAYED, 0, text); }

void AppendSeparator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

void AppendPopup(HMENU menu, HMENU popup, const std::u16string& title) {
  AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), WidePtr(title));
}

UINT CheckedIf(bool on) { return on ? MF_CHECKED : MF_UNCHECKED; }

void SetItemBitmap(HMENU menu, UINT id, HBITMAP bitmap) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_BITMAP;
  item.hbmpItem = bitmap;
  SetMenuItemInfoW(menu, id, FALSE, &item);
}

HBITMAP CreateSwatchBitmap(int n, uint32_t fillColorRef) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = n;
  info.bmiHeader.biHeight = -n;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  const std::vector<uint32_t> pixels = SwatchPixels(n, fillColorRef);
  memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  return bitmap;
}

BOOL CALLBACK InvalidateMenuWindow(HWND window, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (wcscmp(className, L"#32768") == 0) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

bool IsOverMenuWindow(POINT point) {
  HWND window = WindowFromPoint(point);
  wchar_t className[16] = {};
  return window != nullptr && GetClassNameW(window, className, static_cast<int>(std::size(className))) > 0 &&
         wcscmp(className, L"#32768") == 0;
}

}  // namespace

void TrayMenu::ShowTrayMenu() {
  POINT cursor{};
  GetCursorPos(&cursor);
  HMENU menu = BuildMenu();
  HWND window = host_.MainWindow();

  SetForegroundWindow(window);
  marks_.assign(wordTable_.size(), false);
  selection_ = 0;
  selectionMenu_ = nullptr;

  g_openMenu = this;
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, MessageFilter, nullptr, GetCurrentThreadId());
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  g_openMenu = nullptr;
  PostMessageW(window, WM_NULL, 0, 0);

  ForgetMarkedWords();
  marks_.clear();
  selection_ = 0;
  selectionMenu_ = nullptr;
  DestroyMenu(menu);
  for (HBITMAP swatch : swatches_) DeleteObject(swatch);
  swatches_.clear();
}

HMENU TrayMenu::BuildMenu() {
  HMENU menu = CreatePopupMenu();
  host_.WakeUpdateChecker();

  const std::vector<AppIdentity> stale = scanner_.ListStaleApps();
  if (!stale.empty()) {
    AppendGrayed(menu, EscapeMenuText(u"Still on the old version: " + JoinAppNames(stale)));
    AppendGrayed(menu, RestartToUpdateText(stale.size()));
    AppendSeparator(menu);
  }

  if (const std::optional<std::u16string> offered = host_.OfferedUpdateVersion()) {
    AppendText(menu, 0, ID_INSTALL_UPDATE, InstallUpdateText(*offered));
    AppendSeparator(menu);
  }

  AppendText(menu, CheckedIf(ReadEnabledSetting()), ID_ENABLED,
             u"Enabled\t" + HotKeyLabel(FromWide(kToggleEnabledHotKeyText), host_.ToggleEnabledHotKeyRegistered()));
  AppendSeparator(menu);

  const bool german = ReadCurrentLanguage() == Language::German;
  const std::u16string languageKey =
      HotKeyLabel(FromWide(kSwitchLanguageHotKeyText), host_.SwitchLanguageHotKeyRegistered());
  AppendText(menu, CheckedIf(!german), ID_LANGUAGE_ENGLISH, u"English\t" + languageKey);
  AppendText(menu, CheckedIf(german), ID_LANGUAGE_GERMAN, u"German\t" + languageKey);
  AppendSeparator(menu);

  AppendPopup(menu, BuildExcludedAppsMenu(), u"Excluded apps");
  size_t listed = 0;
  HMENU words = BuildLearnedWordsMenu(listed);
  AppendPopup(menu, words, LearnedWordsTitle(listed));

  AppendSeparator(menu);
  AppendText(menu, CheckedIf(IsStartWithWindows()), ID_START_WITH_WINDOWS, u"Start with Windows");
  AppendText(menu, CheckedIf(ReadShowPopupSetting()), ID_SHOW_POPUP, u"Show popup");
  AppendPopup(menu, BuildHighlightMenu(), u"Highlight color");
  AppendText(menu, CheckedIf(ReadCheckForUpdatesSetting()), ID_CHECK_FOR_UPDATES, u"Check for updates");
  AppendText(menu, 0, ID_UPDATE_NOW, u"Update now");

  AppendSeparator(menu);
  AppendGrayed(menu, u"Version " + host_.VersionText());
  AppendText(menu, 0, ID_EXIT, u"Exit");
  return menu;
}

HMENU TrayMenu::BuildExcludedAppsMenu() {
  const ExcludedAppsMenuModel model =
      BuildExcludedAppsMenuModel(foreground_.LastForegroundApp(), ListExcludedApps(), ListOpenApps());
  appTable_ = model.entries;
  HMENU menu = CreatePopupMenu();
  if (model.foreground) {
    AppendText(menu, 0, ID_APP_FIRST + model.foreground->entry, model.foreground->text);
    AppendSeparator(menu);
  }
  AppendGrayed(menu, u"Open apps (checked = excluded)");
  for (const AppMenuItem& item : model.open) {
    AppendText(menu, CheckedIf(item.checked), ID_APP_FIRST + item.entry, item.text);
  }
  AppendSeparator(menu);
  if (model.excludedNotOpen.empty()) {
    AppendGrayed(menu, u"No other excluded apps");
    return menu;
  }
  HMENU notOpen = CreatePopupMenu();
  for (const AppMenuItem& item : model.excludedNotOpen) {
    AppendText(notOpen, MF_CHECKED, ID_APP_FIRST + item.entry, item.text);
  }
  AppendPopup(menu, notOpen, u"Excluded, not open (" + DecimalText(model.excludedNotOpen.size()) + u")");
  return menu;
}

void TrayMenu::AppendWordItems(HMENU menu, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    const UINT id = static_cast<UINT>(ID_WORD_FIRST + i);
    AppendText(menu, 0, id, EscapeMenuText(wordTable_[i]));
    SetItemBitmap(menu, id, HBMMENU_POPUP_CLOSE);
  }
}

HMENU TrayMenu::BuildLearnedWordsMenu(size_t& listed) {
  const std::vector<std::u16string> words = LearnedWordsForMenu(ParseLearnedWords(ReadLearnedWordsFile()));
  listed = words.size();
  const LearnedWordsLayout layout = LayoutLearnedWords(words.size());
  wordTable_.assign(words.begin(), words.begin() + static_cast<ptrdiff_t>(layout.itemCount));

  HMENU menu = CreatePopupMenu();
  if (words.empty()) {
    AppendGrayed(menu, u"No learned words yet");
    AppendGrayed(menu, u"Keep a word twice (Backspace after a correction),");
    AppendGrayed(menu, u"or type a new word 3 times");
    return menu;
  }
  AppendGrayed(menu, u"Click words to forget them");
  AppendWordItems(menu, 0, layout.firstCount);
  if (layout.hasOlder()) {
    HMENU older = CreatePopupMenu();
    AppendWordItems(older, layout.firstCount, layout.itemCount);
    AppendPopup(menu, older, OlderWordsTitle(layout.olderTitleCount));
  }
  AppendSeparator(menu);
  AppendText(menu, 0, ID_FORGET_ALL, u"Forget all...");
  return menu;
}

HMENU TrayMenu::BuildHighlightMenu() {
  const HighlightSetting current = ReadHighlightSetting();
  const int effective = current.index >= 0 && current.index < kHighlightRowCount ? current.index : 0;
  const std::optional<uint32_t> accent = ReadAccentColor();
  const int n = GetSystemMetrics(SM_CYMENUCHECK);

  HMENU menu = CreatePopupMenu();
  for (int row = 0; row < kHighlightRowCount; ++row) {
    const UINT id = static_cast<UINT>(ID_COLOR_FIRST + row);
    AppendText(menu, 0, id, std::u16string(HighlightRows()[static_cast<size_t>(row)].menuText));
    if (HBITMAP swatch = CreateSwatchBitmap(n, SwatchFillColor(row, current.strong, accent))) {
      SetItemBitmap(menu, id, swatch);
      swatches_.push_back(swatch);
    }
  }
  CheckMenuRadioItem(menu, ID_COLOR_FIRST, ID_COLOR_FIRST + kHighlightRowCount - 1, ID_COLOR_FIRST + effective,
                     MF_BYCOMMAND);
  AppendSeparator(menu);
  AppendText(menu, CheckedIf(current.strong) | (effective == 0 ? MF_GRAYED : 0), ID_STRONG_COLORS, u"Strong colors");
  return menu;
}

void TrayMenu::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  selection_ = (HIWORD(wParam) & MF_POPUP) ? 0 : LOWORD(wParam);
  selectionMenu_ = reinterpret_cast<HMENU>(lParam);
}

LRESULT CALLBACK TrayMenu::MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_MENU && g_openMenu != nullptr && g_openMenu->ToggleMarkFor(*reinterpret_cast<MSG*>(lParam))) {
    return TRUE;  // swallowed: the menu stays open
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool TrayMenu::ToggleMarkFor(const MSG& message) {
  if (selection_ < ID_WORD_FIRST || selection_ - ID_WORD_FIRST >= marks_.size()) return false;
  const bool key = message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_SPACE);
  const bool click = message.message == WM_LBUTTONUP && IsOverMenuWindow(message.pt);
  if (!key && !click) return false;

  const size_t index = selection_ - ID_WORD_FIRST;
  marks_[index] = !marks_[index];
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE | MIIM_BITMAP;
  item.fState = marks_[index] ? MFS_DISABLED : MFS_ENABLED;
  item.hbmpItem = marks_[index] ? HBMMENU_POPUP_RESTORE : HBMMENU_POPUP_CLOSE;
  SetMenuItemInfoW(selectionMenu_, selection_, FALSE, &item);
  EnumThreadWindows(GetCurrentThreadId(), InvalidateMenuWindow, 0);
  return true;
}

void TrayMenu::ForgetMarkedWords() {
  std::vector<std::u16string> marked;
  for (size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i]) marked.push_back(wordTable_[i]);
  }
  if (marked.empty()) return;
  if (ForgetLearnedWords(marked)) host_.ShowOnScreenDisplay(ForgottenNotice(marked));
}

}  // namespace tesselin
