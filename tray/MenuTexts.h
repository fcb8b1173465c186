// The texts of the tray menu and of the notices its commands show, built
// from fixed fragments with names and numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin {

// The number in decimal digits.
std::u16string DecimalText(size_t value);

// Every "&" doubled, so that a word or an application name never turns a
// letter into a mnemonic.
std::u16string EscapeMenuText(std::u16string_view text);

// The hot key's text, with a note when another program holds the key.
std::u16string HotKeyLabel(std::u16string_view hotKeyText, bool registered);

// "Restart it to update" for one stale application, "Restart them..." else.
std::u16string RestartToUpdateText(size_t staleCount);

// The menu item that installs the offered version.
std::u16string InstallUpdateText(std::u16string_view offeredVersion);

// The learned-words submenu's title and its "Older" popup's title.
std::u16string LearnedWordsTitle(size_t listed);
std::u16string OlderWordsTitle(size_t older);

// The question before all learned words are forgotten.
std::u16string ForgetAllQuestion(size_t listed);
// The notice after marked words were forgotten together.
std::u16string ForgottenNotice(const std::vector<std::u16string>& words);

// The first item of the excluded-apps submenu, escaped.
std::u16string ForegroundAppItemText(std::u16string_view displayName, bool excluded);
// The notice after an application's exclusion was toggled.
std::u16string ExclusionToggledNotice(std::u16string_view displayName, bool wasExcluded);

// The restart notice balloon's text for the joined names.
std::u16string RestartNoticeText(std::u16string_view joinedNames);

}  // namespace tesselin
