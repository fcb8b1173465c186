// Contractions files ("key replacement" lines) and the word sets
// (abbreviations, noun markers, s-stems; "#" comments) on any file, against
// a plain model of both formats: the first line with a key decides its
// replacement, a set holds every trimmed, lowered line.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/WordSet.h"

namespace {

// Space plus U+0009 to U+000D, so the carriage return of a CRLF line end counts as space and is
// trimmed. A no-break space (U+00A0) does not.
bool IsListSpace(char16_t ch) { return ch == u' ' || (ch >= 0x09 && ch <= 0x0D); }

// Splits at U+000A and drops the separator. "a\n\nb" gives "a", "" and "b", while "a\n" gives only
// "a", because the loop ends once start reaches the end of the text.
std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::u16string> Tokens(const std::u16string& line) {
  std::vector<std::u16string> tokens;
  std::u16string token;
  // The added space ends the last token, which would otherwise never be pushed.
  for (char16_t ch : line + u' ') {
    if (!IsListSpace(ch)) {
      token += ch;
    } else if (!token.empty()) {
      tokens.push_back(token);
      token.clear();
    }
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = tesselin::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  tesselin::ContractionMap contractions;
  contractions.Build(text);
  tesselin::WordSet set;
  set.Build(text);

  std::map<std::u16string, std::u16string> expectedMap;
  std::set<std::u16string> expectedSet;
  for (const std::u16string& line : Lines(text)) {
    const std::vector<std::u16string> tokens = Tokens(line);
    // try_emplace keeps the value already there, so the first line with a key wins. Lines with one
    // token are passed over and tokens after the second are ignored: "Dont don't x" maps "dont" to
    // "don't".
    if (tokens.size() >= 2) expectedMap.try_emplace(tesselin::ToLower(tokens[0]), tokens[1]);
    // Only the set model cuts at "#"; the map model above reads it as an ordinary character.
    // Without a "#", find gives npos and substr keeps the whole line.
    std::u16string item = line.substr(0, line.find(u'#'));
    while (!item.empty() && IsListSpace(item.back())) item.pop_back();
    size_t first = 0;
    while (first < item.size() && IsListSpace(item[first])) ++first;
    // A blank or comment-only line has nothing left here and adds no item.
    if (first < item.size()) expectedSet.insert(tesselin::ToLower(item.substr(first)));
  }
  // Equal sizes together with the look-ups below rule out extra entries as well as lost ones.
  if (contractions.Size() != expectedMap.size() || set.Size() != expectedSet.size()) std::abort();
  for (const auto& [key, replacement] : expectedMap) {
    const auto found = contractions.Find(key);
    if (!found || *found != replacement) std::abort();
  }
  for (const std::u16string& item : expectedSet) {
    if (!set.Contains(item)) std::abort();
  }
  return 0;
}
