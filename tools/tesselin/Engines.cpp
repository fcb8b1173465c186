/*
 * Loads the two engines and wires them together: the chooser and the German engine hold pointers
 * to word lists owned by the same object, which is why it must not be copied. Learned words go to
 * both engines alike.
 */
#include "tools/tesselin/Engines.h"

#include <filesystem>
#include <vector>

#include "common/FileRead.h"
#include "common/LearnedWords.h"
#include "common/Utf8.h"

namespace tesselin {

namespace {

constexpr int32_t kPartnerThreshold = 1000;

// An empty folder means the current one: "" becomes "." plus the separator. A closing "/" is
// accepted on every platform, so nothing is doubled.
std::u16string WithTrailingSeparator(std::u16string_view folder) {
  std::u16string result = folder.empty() ? std::u16string(u".") : std::u16string(folder);
  const char16_t last = result.back();
  if (last != u'/' && last != static_cast<char16_t>(std::filesystem::path::preferred_separator)) {
    result += static_cast<char16_t>(std::filesystem::path::preferred_separator);
  }
  return result;
}

}  // namespace

std::u16string_view LanguageTag(Language language) {
  return language == Language::German ? u"de_DE" : u"en_US";
}

// The chooser takes addresses inside the engines, so it has to stay declared after them.
Engines::Engines() : chooser_(&english_.MainLexicon(), &german_.MainLexicon()) {}

bool Engines::Load(std::u16string_view folder, std::string& error) {
  const std::u16string path = WithTrailingSeparator(folder);
  // Both languages are tried before the result is judged, so the message can name both when both
  // fail.
  const bool english = english_.LoadLanguage(path, u"en_US");
  const bool german = german_.LoadLanguage(path, u"de_DE");
  german_.SetPartner(&english_.MainLexicon(), kPartnerThreshold);
  if (english && german) return true;
  const char* failed = !english && !german ? "en_US and de_DE" : (english ? "de_DE" : "en_US");
  error = "cannot read the dictionaries in " + EncodeUtf8(folder) + " (" + failed + " files missing or unreadable)";
  return false;
}

bool Engines::LoadLearnedWords(std::u16string_view path, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = "cannot read the learned-words file " + EncodeUtf8(path);
    return false;
  }
  // A file this large reads as empty, as it does for the text service.
  if (bytes.size() >= kLearnedWordsFileLimit) bytes.clear();
  std::vector<LearnedWord> list;
  for (const LearnedEntry& entry : ParseLearnedWords(bytes)) list.push_back({entry.word, entry.count});
  english_.InstallLearnedWords(list);
  // An empty list is installed as well, and still counts as success.
  german_.InstallLearnedWords(list);
  return true;
}

}  // namespace tesselin
