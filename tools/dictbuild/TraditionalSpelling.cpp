#include "tools/dictbuild/TraditionalSpelling.h"

#include <unordered_set>

#include "engine/CharCase.h"

namespace tesselin::dictbuild {

namespace {

bool IsVowel(char16_t c) {
  switch (ToLower(c)) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y':
    case 0x00E4: case 0x00F6: case 0x00FC:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::u16string TraditionalForm(std::u16string_view reformed) {
  std::u16string out;
  bool changed = false;
  for (size_t i = 0; i < reformed.size(); ++i) {
    const bool pair = reformed[i] == u's' && i + 1 < reformed.size() && reformed[i + 1] == u's';
    if (pair && (i + 2 == reformed.size() || !IsVowel(reformed[i + 2]))) {
      out.push_back(0x00DF);
      ++i;
      changed = true;
    } else {
      out.push_back(reformed[i]);
    }
  }
  return changed ? out : std::u16string();
}

std::vector<std::pair<std::u16string, std::u16string>> TraditionalRespellings(
    const std::vector<LexiconLine>& main, uint32_t minCount) {
  std::unordered_set<std::u16string> words;
  for (const auto& line : main) words.insert(ToLower(line.spelling));
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  std::unordered_set<std::u16string> seen;
  for (const auto& line : main) {
    if (line.count <= minCount) continue;
    const std::u16string old = ToLower(TraditionalForm(line.spelling));
    if (old.empty() || words.count(old) || !seen.insert(old).second) continue;
    pairs.emplace_back(old, line.spelling);
  }
  return pairs;
}

}  // namespace tesselin::dictbuild
