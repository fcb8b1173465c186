// The texts of the tray menu and of the notices its commands show, built
// from fixed fragments with names and numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tray/TrayTexts.h"

namespace tesselin {

// The fixed items, with their access keys (unique within each menu).
inline constexpr char16_t kEnabledItem[] = u"&Enabled";
inline constexpr char16_t kEnglishItem[] = u"E&nglish";
inline constexpr char16_t kGermanItem[] = u"&German";
inline constexpr char16_t kExcludedAppsItem[] = u"Excluded &apps";
inline constexpr char16_t kStartWithWindowsItem[] = u"&Start with Windows";
inline constexpr char16_t kShowPopupItem[] = u"Show &popup";
inline constexpr char16_t kHighlightColorItem[] = u"&Highlight color";
inline constexpr char16_t kKeyboardShortcutsItem[] = u"&Keyboard shortcuts";
inline constexpr char16_t kCheckForUpdatesItem[] = u"&Check for updates";
inline constexpr char16_t kUpdateNowItem[] = u"&Update now";
inline constexpr char16_t kExitItem[] = u"E&xit";
inline constexpr char16_t kStrongColorsItem[] = u"&Strong colors";
inline constexpr char16_t kForgetAllItem[] = u"&Forget all...";

inline constexpr char16_t kOpenAppsHeading[] = u"Open apps (checked = excluded)";
inline constexpr char16_t kNoOtherExcludedApps[] = u"No other excluded apps";
inline constexpr char16_t kClickWordsToForget[] = u"Click words to forget them";
inline constexpr char16_t kNoLearnedWordsLines[3][52] = {
    u"No learned words yet", u"Keep a word twice (Backspace after a correction),", u"or type a new word 3 times"};
inline constexpr char16_t kLearnedWordsForgotten[] = u"Learned words forgotten";
inline constexpr char16_t kClearDiagnosticsQuestion[] = u"Empty the diagnostics file?";

// The headings of the two groups of the keyboard-shortcuts submenu, and its
// last choice of each.
inline constexpr char16_t kToggleEnabledHeading[] = u"Turn autocorrect on or off";
inline constexpr char16_t kSwitchLanguageHeading[] = u"Switch language";
inline constexpr char16_t kHotKeyOffItem[] = u"Off";

// "Still on the old version: " + names, escaped.
std::u16string StaleAppsLine(std::u16string_view joinedNames);
// "Version " + version.
std::u16string VersionItem(std::u16string_view version);
// An item with its hot key's label after a tab; without a hot key, the item
// alone.
std::u16string WithHotKey(std::u16string_view item, std::u16string_view hotKeyLabel);
// "Excluded, not open (" + count + ")".
std::u16string ExcludedNotOpenTitle(size_t count);
// A menu name of the highlight colour table with its access key: the first
// letter, and "a" of "accent" for the accent row (W is White's).
std::u16string HighlightColorItem(std::u16string_view menuText);

// Every "&" doubled, so that a word or an application name never turns a
// letter into a mnemonic.
std::u16string EscapeMenuText(std::u16string_view text);

// The hot key's text, with a note when another program holds the key. Also
// for the choices of the keyboard-shortcuts submenu.
std::u16string HotKeyLabel(std::u16string_view hotKeyText, bool registered);

// "Restart it to update" for one stale application, "Restart them..." else.
std::u16string RestartToUpdateText(size_t staleCount);

// The menu item that installs the offered version.
std::u16string InstallUpdateText(std::u16string_view offeredVersion);

// The learned-words submenu's title and its "Older" popup's title.
std::u16string LearnedWordsTitle(size_t listed);
// The same title with its access key, as the main menu shows it.
std::u16string LearnedWordsItem(size_t listed);
std::u16string OlderWordsTitle(size_t older);

// The question before all learned words are forgotten.
std::u16string ForgetAllQuestion(size_t listed);
// "Forgotten: " + the word, after one word was forgotten.
std::u16string ForgottenWordNotice(std::u16string_view word);
// The notice after marked words were forgotten together.
std::u16string ForgottenNotice(const std::vector<std::u16string>& words);

// The first item of the excluded-apps submenu, escaped.
std::u16string ForegroundAppItemText(std::u16string_view displayName, bool excluded);
// The notice after an application's exclusion was toggled.
std::u16string ExclusionToggledNotice(std::u16string_view displayName, bool wasExcluded);

// The restart notice balloon's text for the joined names.
std::u16string RestartNoticeText(std::u16string_view joinedNames);

}  // namespace tesselin
