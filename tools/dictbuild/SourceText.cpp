/*
 * Turns input files into decoded lines and classifies words by shape and casing, one UTF-16 code
 * unit at a time. The functions share no state, so they can be called in any order.
 */
#include "tools/dictbuild/SourceText.h"

#include <fstream>
#include <iterator>

#include "common/CharClass.h"
#include "common/Utf8.h"
#include "engine/CharCase.h"

namespace tesselin::dictbuild {

namespace {

constexpr size_t kLongestWord = 31;  // the typo search ignores longer words

}  // namespace

std::optional<std::vector<std::u16string>> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  std::vector<std::u16string> lines;
  size_t begin = 0;
  // A final newline adds no empty line: "a\n" gives one line, "a\n\n" two. An empty file gives an
  // empty list, not nullopt.
  while (begin < bytes.size()) {
    size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    // Without the stop > begin test, an empty first line would read before the buffer.
    if (stop > begin && bytes[stop - 1] == '\r') --stop;
    lines.push_back(DecodeUtf8(std::string_view(bytes).substr(begin, stop - begin)));
    begin = end + 1;
  }
  return lines;
}

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }
std::u16string Widen(std::string_view utf8) { return DecodeUtf8(utf8); }

// The result points into the caller's text, which must outlive it.
std::u16string_view Trim(std::u16string_view text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsPlainWord(std::u16string_view word) {
  if (word.empty() || word.size() > kLongestWord) return false;
  // False at the start and after an apostrophe, so "'tis" and a doubled apostrophe fail, while
  // "geht's" and a trailing apostrophe pass.
  bool afterLetter = false;
  for (char16_t c : word) {
    if (c == u'\'') {
      if (!afterLetter) return false;
      afterLetter = false;
      continue;
    }
    if (!IsAlphabetic(c)) return false;
    afterLetter = true;
  }
  return true;
}

bool StartsUpper(std::u16string_view word) { return !word.empty() && IsUpperCase(word.front()); }

// Also true for empty text, and apostrophes do not count against it.
bool AllLower(std::u16string_view word) {
  for (char16_t c : word)
    if (IsUpperCase(c)) return false;
  return true;
}

bool AllCapitals(std::u16string_view word) {
  // Apostrophes are not counted, so "A'" has one letter and fails.
  int letters = 0;
  for (char16_t c : word) {
    if (c == u'\'') continue;
    if (!IsUpperCase(c)) return false;
    ++letters;
  }
  return letters >= 2;
}

std::vector<std::u16string> WordsNotIn(const std::vector<std::u16string>& words,
                                       const std::unordered_set<std::u16string>& knownKeys) {
  std::vector<std::u16string> kept;
  // Order and duplicates in the input are kept.
  for (const auto& word : words)
    if (!knownKeys.count(ToLower(word))) kept.push_back(word);
  return kept;
}

}  // namespace tesselin::dictbuild
