/*
 * Builds a new popup menu at each opening from the settings, open applications, learned words and
 * last scan, then runs it modally. ShowTrayMenu keeps the state of one opening on its stack, and
 * open_ points to it meanwhile. OnMenuSelect tracks the highlighted item, and a message-filter
 * hook turns a click or key on a word into a mark without closing the menu. Marked words are
 * forgotten together after it closes. Other choices are posted to the main window as WM_COMMAND,
 * so appTable_ and wordTable_, which relate ids to entries, outlive the menu.
 */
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
#include "tray/TrayCommandIds.h"
#include "tray/win/GdiResources.h"
#include "tray/win/OpenApps.h"
#include "tray/win/TrayMessages.h"
#include "tray/win/UiThread.h"
#include "updater/win/Updater.h"

namespace tesselin {

struct TrayMenu::OpenMenu {
  // Declared in reverse order of release.
  std::vector<UniqueBitmap> swatches;
  // Menu items refer to the swatch bitmaps without owning them, so the menu has to be destroyed
  // before the bitmaps.
  UniqueMenu menu;
  std::vector<bool> marks;  // one per entry of the word table
  UINT selection = 0;       // WM_MENUSELECT: the highlighted item (0 for a submenu)
  // The menu holding the highlighted item, possibly a submenu; ToggleMarkFor changes the item
  // there.
  HMENU selectionMenu = nullptr;
  UniqueHook hook;
};

namespace {

// The message-filter hook has no context parameter: the menu now open on
// this thread (a UI thread opens one at a time).
thread_local TrayMenu* t_hookedMenu = nullptr;

void AppendText(HMENU menu, UINT flags, UINT_PTR id, const std::u16string& text) {
  AppendMenuW(menu, MF_STRING | flags, id, WidePtr(text));
}

void AppendGrayed(HMENU menu, const std::u16string& text) { AppendText(menu, MF_GRAYED, 0, text); }

void AppendSeparator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

// The popup's handle takes the place of a command id. Once attached, it is destroyed with its
// parent, which is why the Build functions can return bare handles.
void AppendPopup(HMENU menu, HMENU popup, const std::u16string& title) {
  AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), WidePtr(title));
}

UINT CheckedIf(bool on) { return on ? MF_CHECKED : MF_UNCHECKED; }

void SetItemBitmap(HMENU menu, UINT id, HBITMAP bitmap) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_BITMAP;
  item.hbmpItem = bitmap;
  // FALSE means that id is a command id, not a position.
  SetMenuItemInfoW(menu, id, FALSE, &item);
}

UniqueBitmap CreateSwatchBitmap(int n, uint32_t fillColorRef) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = n;
  info.bmiHeader.biHeight = -n;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap.Valid() || bits == nullptr) return bitmap;
  const std::vector<uint32_t> pixels = SwatchPixels(n, fillColorRef);
  // Rows of 32-bit pixels need no padding, so the picture is one block: a 16-pixel swatch takes 16
  // x 16 x 4 = 1024 bytes.
  memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  return bitmap;
}

// Called for each top-level window of the thread; "#32768" is the system's window class for menus.
// A longer class name is cut to 15 characters and cannot match. Returning TRUE continues the
// enumeration.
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

// Has to agree with the id blocks DecodeHotKeyChoice uses in TrayApp.cpp, or a choice would be
// applied to the other hot key.
int HotKeyCommandBase(int hotKeyId) {
  return hotKeyId == HOTKEY_SWITCH_LANGUAGE ? ID_LANGUAGE_HOTKEY_FIRST : ID_TOGGLE_HOTKEY_FIRST;
}

}  // namespace

void TrayMenu::ShowTrayMenu(POINT at) {
  TESSELIN_ASSERT_UI_THREAD();
  // A click that arrives inside the open menu's modal loop lands here again.
  if (open_ != nullptr) return;
  OpenMenu open;
  // Set before the menu runs, because OnMenuSelect and the message filter reach the marks and
  // selection through it.
  open_ = &open;
  host_.HoldScans(true);
  BuildMenu(open);
  // The next menu shows what the scan asked for now finds.
  host_.RequestScan();
  HWND window = host_.MainWindow();

  // Without the foreground, the menu would not close when the user clicks outside it.
  SetForegroundWindow(window);
  // Sized only now because BuildMenu fills wordTable_; mark i belongs to word i.
  open.marks.assign(wordTable_.size(), false);

  // Set before the hook is installed and cleared after it is removed, so the filter finds the menu
  // whenever it runs.
  t_hookedMenu = this;
  open.hook.Reset(SetWindowsHookExW(WH_MSGFILTER, MessageFilter, nullptr, GetCurrentThreadId()));
  // Returns when the menu closes. Without TPM_RETURNCMD the chosen command is not returned but
  // posted to the window, to be handled after this method has finished.
  TrackPopupMenu(open.menu.Get(), TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  // Normally WM_ENTERIDLE has lifted the hold already; this covers a menu that failed to open or
  // closed before it was idle.
  host_.HoldScans(false);
  open.hook.Reset();
  t_hookedMenu = nullptr;
  // A harmless message that makes the window's queue run once more; without it the next menu can
  // vanish as soon as it opens.
  PostMessageW(window, WM_NULL, 0, 0);

  // open_ is still set here, so no second menu can replace wordTable_ while the marks refer to it.
  ForgetMarkedWords(open);
  open_ = nullptr;
  // `open` goes now: the menu, then the swatch bitmaps.
}

std::u16string TrayMenu::HotKeyItemLabel(int id) const {
  const HotKeyCombo combo = hotKeys_.Combo(id);
  // A combination that is switched off gives an empty text, so the item names no key.
  if (combo.Off()) return {};
  return HotKeyLabel(HotKeyText(combo), hotKeys_.Registered(id));
}

void TrayMenu::BuildMenu(OpenMenu& open) {
  open.menu.Reset(CreatePopupMenu());
  HMENU menu = open.menu.Get();
  host_.WakeUpdateChecker();

  const std::vector<AppIdentity> stale = host_.LastStaleApps();
  if (!stale.empty()) {
    AppendGrayed(menu, StaleAppsLine(JoinAppNames(stale)));
    AppendGrayed(menu, RestartToUpdateText(stale.size()));
    AppendSeparator(menu);
  }

  if (const std::optional<std::u16string> offered = host_.OfferedUpdateVersion()) {
    AppendText(menu, 0, ID_INSTALL_UPDATE, InstallUpdateText(*offered));
    AppendSeparator(menu);
  }

  AppendText(menu, CheckedIf(settings_.Enabled()), ID_ENABLED,
             WithHotKey(kEnabledItem, HotKeyItemLabel(HOTKEY_TOGGLE_ENABLED)));
  AppendSeparator(menu);

  const bool german = settings_.CurrentLanguage() == Language::German;
  const std::u16string languageKey = HotKeyItemLabel(HOTKEY_SWITCH_LANGUAGE);
  AppendText(menu, CheckedIf(!german), ID_LANGUAGE_ENGLISH, WithHotKey(kEnglishItem, languageKey));
  AppendText(menu, CheckedIf(german), ID_LANGUAGE_GERMAN, WithHotKey(kGermanItem, languageKey));
  AppendSeparator(menu);

  AppendPopup(menu, BuildExcludedAppsMenu(), kExcludedAppsItem);
  size_t listed = 0;
  HMENU words = BuildLearnedWordsMenu(listed);
  AppendPopup(menu, words, LearnedWordsItem(listed));

  AppendSeparator(menu);
  AppendText(menu, CheckedIf(IsStartWithWindows()), ID_START_WITH_WINDOWS, kStartWithWindowsItem);
  AppendText(menu, CheckedIf(settings_.ShowPopup()), ID_SHOW_POPUP, kShowPopupItem);
  AppendPopup(menu, BuildHighlightMenu(open), kHighlightColorItem);
  AppendPopup(menu, BuildKeyboardShortcutsMenu(), kKeyboardShortcutsItem);
  AppendText(menu, CheckedIf(IsCheckForUpdates()), ID_CHECK_FOR_UPDATES, kCheckForUpdatesItem);
  AppendText(menu, 0, ID_UPDATE_NOW, kUpdateNowItem);

  AppendSeparator(menu);
  AppendGrayed(menu, VersionItem(host_.VersionText()));
  AppendText(menu, 0, ID_EXIT, kExitItem);
}

HMENU TrayMenu::BuildExcludedAppsMenu() {
  const ExcludedAppsMenuModel model =
      BuildExcludedAppsMenuModel(foreground_.LastForegroundApp(), publisher_.ExcludedAppsInEffect(), ListOpenApps());
  // Item ids are ID_APP_FIRST plus an index into this table, whichever of the three groups shows
  // the application.
  appTable_ = model.entries;
  HMENU menu = CreatePopupMenu();
  if (model.foreground) {
    AppendText(menu, 0, ID_APP_FIRST + model.foreground->entry, model.foreground->text);
    AppendSeparator(menu);
  }
  AppendGrayed(menu, kOpenAppsHeading);
  for (const AppMenuItem& item : model.open) {
    AppendText(menu, CheckedIf(item.checked), ID_APP_FIRST + item.entry, item.text);
  }
  AppendSeparator(menu);
  if (model.excludedNotOpen.empty()) {
    AppendGrayed(menu, kNoOtherExcludedApps);
    return menu;
  }
  HMENU notOpen = CreatePopupMenu();
  for (const AppMenuItem& item : model.excludedNotOpen) {
    AppendText(notOpen, MF_CHECKED, ID_APP_FIRST + item.entry, item.text);
  }
  AppendPopup(menu, notOpen, ExcludedNotOpenTitle(model.excludedNotOpen.size()));
  return menu;
}

// Word i has the id ID_WORD_FIRST + i in the main list and in the submenu alike, so one
// subtraction finds its word and its mark. With firstCount 10 and itemCount 25, the list shows
// words 0 to 9 and the submenu 10 to 24.
void TrayMenu::AppendWordItems(HMENU menu, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    const UINT id = static_cast<UINT>(ID_WORD_FIRST + i);
    AppendText(menu, 0, id, EscapeMenuText(wordTable_[i]));
    SetItemBitmap(menu, id, HBMMENU_POPUP_CLOSE);
  }
}

HMENU TrayMenu::BuildLearnedWordsMenu(size_t& listed) {
  const std::vector<std::u16string> words = LearnedWordsForMenu(ParseLearnedWords(ReadLearnedWordsFile()));
  // Counts the words before the layout limits the items, so the title's number can exceed the
  // number of items shown.
  listed = words.size();
  const LearnedWordsLayout layout = LayoutLearnedWords(words.size());
  wordTable_.assign(words.begin(), words.begin() + static_cast<ptrdiff_t>(layout.itemCount));

  HMENU menu = CreatePopupMenu();
  if (words.empty()) {
    for (const char16_t* line : kNoLearnedWordsLines) AppendGrayed(menu, line);
    return menu;
  }
  AppendGrayed(menu, kClickWordsToForget);
  AppendWordItems(menu, 0, layout.firstCount);
  if (layout.hasOlder()) {
    HMENU older = CreatePopupMenu();
    AppendWordItems(older, layout.firstCount, layout.itemCount);
    AppendPopup(menu, older, OlderWordsTitle(layout.olderTitleCount));
  }
  AppendSeparator(menu);
  AppendText(menu, 0, ID_FORGET_ALL, kForgetAllItem);
  return menu;
}

HMENU TrayMenu::BuildHighlightMenu(OpenMenu& open) {
  const HighlightSetting current = settings_.Highlight();
  // A stored index outside the table counts as row 0, so the radio mark lands on an existing item.
  const int effective = current.index >= 0 && current.index < kHighlightRowCount ? current.index : 0;
  const std::optional<uint32_t> accent = ReadAccentColor();
  const int n = GetSystemMetrics(SM_CYMENUCHECK);

  HMENU menu = CreatePopupMenu();
  for (int row = 0; row < kHighlightRowCount; ++row) {
    const UINT id = static_cast<UINT>(ID_COLOR_FIRST + row);
    AppendText(menu, 0, id, HighlightColorItem(HighlightRows()[static_cast<size_t>(row)].menuText));
    if (UniqueBitmap swatch = CreateSwatchBitmap(n, SwatchFillColor(row, current.strong, accent))) {
      SetItemBitmap(menu, id, swatch.Get());
      // Moving the wrapper keeps the handle the item was just given. Were the swatch destroyed at
      // the end of this block, the item would refer to a deleted bitmap.
      open.swatches.push_back(std::move(swatch));
    }
  }
  // Both ends of the range are inclusive, hence the - 1.
  CheckMenuRadioItem(menu, ID_COLOR_FIRST, ID_COLOR_FIRST + kHighlightRowCount - 1, ID_COLOR_FIRST + effective,
                     MF_BYCOMMAND);
  AppendSeparator(menu);
  // Grayed while row 0 is in effect, though the check mark still shows the stored strength.
  AppendText(menu, CheckedIf(current.strong) | (effective == 0 ? MF_GRAYED : 0), ID_STRONG_COLORS, kStrongColorsItem);
  return menu;
}

HMENU TrayMenu::BuildKeyboardShortcutsMenu() {
  HMENU menu = CreatePopupMenu();
  for (const HotKeyOffer& offer : HotKeyOffers()) {
    if (offer.id != HotKeyOffers().front().id) AppendSeparator(menu);
    AppendGrayed(menu, offer.id == HOTKEY_TOGGLE_ENABLED ? kToggleEnabledHeading : kSwitchLanguageHeading);
    const int base = HotKeyCommandBase(offer.id);
    const HotKeyCombo current = hotKeys_.Combo(offer.id);
    int checked = -1;
    for (size_t i = 0; i < offer.choices.size(); ++i) {
      const HotKeyCombo choice = offer.choices[i];
      const bool mine = choice == current;
      if (mine) checked = static_cast<int>(i);
      // The chosen one is held elsewhere when it could not be registered.
      const bool free = mine ? hotKeys_.Registered(offer.id) : !hotKeys_.HeldElsewhere(choice);
      AppendText(menu, 0, static_cast<UINT_PTR>(base + static_cast<int>(i)), HotKeyLabel(HotKeyText(choice), free));
    }
    // "Off" sits on the last id of the block, so the offered choices must number fewer than
    // kHotKeyChoiceCount. With a count of 5, choices can use offsets 0 to 3 and off is 4.
    AppendText(menu, 0, static_cast<UINT_PTR>(base + kHotKeyChoiceCount - 1), kHotKeyOffItem);
    if (current.Off()) checked = kHotKeyChoiceCount - 1;
    // A combination set outside the menu matches none of the choices.
    if (checked >= 0) {
      CheckMenuRadioItem(menu, base, base + kHotKeyChoiceCount - 1, base + checked, MF_BYCOMMAND);
    }
  }
  return menu;
}

void TrayMenu::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  if (open_ == nullptr) return;
  // For a submenu the low word is a position, which could be mistaken for an id, so 0 is stored. A
  // closing menu sends 0xFFFF as flags, which includes MF_POPUP and clears the selection too.
  open_->selection = (HIWORD(wParam) & MF_POPUP) ? 0 : LOWORD(wParam);
  open_->selectionMenu = reinterpret_cast<HMENU>(lParam);
}

// Sees the menu loop's input before the menu does. Only a message that toggled a mark is kept
// back; others go to the next hook and then to the menu.
LRESULT CALLBACK TrayMenu::MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
  TrayMenu* menu = t_hookedMenu;
  if (code == MSGF_MENU && menu != nullptr && menu->open_ != nullptr &&
      menu->ToggleMarkFor(*menu->open_, *reinterpret_cast<MSG*>(lParam))) {
    return TRUE;  // swallowed: the menu stays open
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool TrayMenu::ToggleMarkFor(OpenMenu& open, const MSG& message) {
  // The lower bound is tested first because the subtraction is unsigned and would wrap for smaller
  // ids.
  if (open.selection < ID_WORD_FIRST || open.selection - ID_WORD_FIRST >= open.marks.size()) return false;
  const bool key = message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_SPACE);
  // The highlight can stay on a word while the pointer is elsewhere; a release outside the menu
  // must not toggle it.
  const bool click = message.message == WM_LBUTTONUP && IsOverMenuWindow(message.pt);
  if (!key && !click) return false;

  const size_t index = open.selection - ID_WORD_FIRST;
  open.marks[index] = !open.marks[index];
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE | MIIM_BITMAP;
  // A marked word looks grayed and carries the restore symbol. It can still be highlighted, so a
  // second click or key press takes the mark back.
  item.fState = open.marks[index] ? MFS_DISABLED : MFS_ENABLED;
  item.hbmpItem = open.marks[index] ? HBMMENU_POPUP_RESTORE : HBMMENU_POPUP_CLOSE;
  SetMenuItemInfoW(open.selectionMenu, open.selection, FALSE, &item);
  // Changing an item does not repaint a menu already on screen, so this thread's menu windows are
  // invalidated.
  EnumThreadWindows(GetCurrentThreadId(), InvalidateMenuWindow, 0);
  return true;
}

void TrayMenu::ForgetMarkedWords(const OpenMenu& open) {
  std::vector<std::u16string> marked;
  for (size_t i = 0; i < open.marks.size() && i < wordTable_.size(); ++i) {
    if (open.marks[i]) marked.push_back(wordTable_[i]);
  }
  if (marked.empty()) return;
  // The notice appears only when the words were reported as forgotten; with no marks, the file is
  // left alone.
  if (ForgetLearnedWords(marked)) host_.ShowOnScreenDisplay(ForgottenNotice(marked));
}

}  // namespace tesselin
