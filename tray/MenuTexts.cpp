/*
 * Builds the menu labels and notices that vary at run time by joining fixed fragments with names,
 * versions and counts. The functions keep no state and return new strings, so they can be called
 * in any order. Counts are turned into digits by DecimalText. StaleAppsLine and
 * ForegroundAppItemText already pass their result through EscapeMenuText, so escaping it again
 * would show doubled ampersands; the other builders insert names as given.
 */
#include "tray/MenuTexts.h"

namespace tesselin {

std::u16string EscapeMenuText(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size());
  for (char16_t ch : text) {
    escaped += ch;
    // A menu draws "&&" as one plain "&", while a single one underlines the next letter: "R&D Pad"
    // becomes "R&&D Pad".
    if (ch == u'&') escaped += u'&';
  }
  return escaped;
}

std::u16string HotKeyLabel(std::u16string_view hotKeyText, bool registered) {
  std::u16string label(hotKeyText);
  if (!registered) label += u" (in use by another app)";
  return label;
}

std::u16string RestartToUpdateText(size_t staleCount) {
  return staleCount == 1 ? u"Restart it to update" : u"Restart them to update";
}

std::u16string InstallUpdateText(std::u16string_view offeredVersion) {
  return u"Install update (" + std::u16string(offeredVersion) + u")";
}

// With nothing listed the count is dropped instead of showing "(0)".
std::u16string LearnedWordsTitle(size_t listed) {
  return listed == 0 ? u"Learned words" : u"Learned words (" + DecimalText(listed) + u")";
}

std::u16string LearnedWordsItem(size_t listed) { return u"&" + LearnedWordsTitle(listed); }

std::u16string OlderWordsTitle(size_t older) { return u"Older (" + DecimalText(older) + u")"; }

std::u16string ForgetAllQuestion(size_t listed) {
  return u"Forget all " + DecimalText(listed) + (listed == 1 ? u" learned word?" : u" learned words?") +
         u"\n\nThey'll be corrected again like any word the dictionary doesn't know.";
}

std::u16string ForgottenWordNotice(std::u16string_view word) { return u"Forgotten: " + std::u16string(word); }

// One word is named itself; other sizes give only the count, so an empty list yields "Forgotten: 0
// words".
std::u16string ForgottenNotice(const std::vector<std::u16string>& words) {
  if (words.size() == 1) return u"Forgotten: " + words.front();
  return u"Forgotten: " + DecimalText(words.size()) + u" words";
}

std::u16string StaleAppsLine(std::u16string_view joinedNames) {
  return EscapeMenuText(u"Still on the old version: " + std::u16string(joinedNames));
}

std::u16string VersionItem(std::u16string_view version) { return u"Version " + std::u16string(version); }

// Win32 menus set the text after a tab in a column of its own, so no tab is added when there is no
// label.
std::u16string WithHotKey(std::u16string_view item, std::u16string_view hotKeyLabel) {
  if (hotKeyLabel.empty()) return std::u16string(item);
  return std::u16string(item) + u"\t" + std::u16string(hotKeyLabel);
}

std::u16string ExcludedNotOpenTitle(size_t count) { return u"Excluded, not open (" + DecimalText(count) + u")"; }

std::u16string HighlightColorItem(std::u16string_view menuText) {
  std::u16string text(menuText);
  const size_t accent = text.find(u"accent");
  // The search is case-sensitive and takes the first match: "Windows accent" becomes "Windows
  // &accent", while a name without "accent" gets the mark at position 0.
  text.insert(accent != std::u16string::npos ? accent : 0, u"&");
  return text;
}

std::u16string ForegroundAppItemText(std::u16string_view displayName, bool excluded) {
  return EscapeMenuText((excluded ? u"Include again: " : u"Exclude: ") + std::u16string(displayName));
}

std::u16string ExclusionToggledNotice(std::u16string_view displayName, bool wasExcluded) {
  return (wasExcluded ? u"Autocorrect on in " : u"Autocorrect off in ") + std::u16string(displayName);
}

std::u16string RestartNoticeText(std::u16string_view joinedNames) {
  return u"Restart " + std::u16string(joinedNames) +
         u" to use the new version there. Apps opened since the update already have it.";
}

}  // namespace tesselin
