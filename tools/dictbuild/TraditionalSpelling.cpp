/*
 * Derives pre-reform German spellings by turning certain "ss" pairs into ß, and pairs each with
 * the current spelling it came from. The list builder first gathers every word of the main list,
 * because an old form that is also a current word must not be mapped away.
 */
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

bool IsDiphthong(char16_t first, char16_t second) {
  const char16_t a = ToLower(first), b = ToLower(second);
  return (a == u'a' && (b == u'u' || b == u'i')) || (a == u'e' && (b == u'i' || b == u'u')) ||
         (a == 0x00E4 && b == u'u') || (a == u'i' && b == u'e');
}

}  // namespace

std::u16string TraditionalForm(std::u16string_view reformed) {
  std::u16string out;
  bool changed = false;
  for (size_t i = 0; i < reformed.size(); ++i) {
    const bool pair = reformed[i] == u's' && i + 1 < reformed.size() && reformed[i + 1] == u's';
    // The reform turned ß into ss after short vowels only: after a diphthong
    // "ss" is an s meeting an s (aus|schalten, aus|sprechen).
    const bool afterDiphthong = i >= 2 && IsDiphthong(reformed[i - 2], reformed[i - 1]);
    // In "muss" the pair ends the word, giving "muß"; in "Wasser" the following e keeps it, and in
    // "ausschalten" the diphthong au does. The lookahead is short-circuited at the end of the
    // word, so it cannot read past it.
    if (pair && !afterDiphthong && (i + 2 == reformed.size() || !IsVowel(reformed[i + 2]))) {
      out.push_back(0x00DF);
      // Steps over the second s, which the ß already stands for.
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
    // Rare spellings yield no pair, but they are in the word set above and still block an old form
    // equal to them.
    if (line.count <= minCount) continue;
    const std::u16string old = ToLower(TraditionalForm(line.spelling));
    // The first line to produce an old form keeps it: if Hass and hass both qualify, "haß" maps to
    // whichever comes earlier in the list.
    if (old.empty() || words.count(old) || !seen.insert(old).second) continue;
    pairs.emplace_back(old, line.spelling);
  }
  return pairs;
}

}  // namespace tesselin::dictbuild
