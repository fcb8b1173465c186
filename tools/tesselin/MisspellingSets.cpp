/*
 * Builds lists of (mistake, correction) pairs for measuring a correction engine.
 * DevelopmentMisspellings picks the source by language, gathers the lower-cased keys to leave out
 * and hands both to UnshippedMisspellings, which filters them against the engine's lexicons.
 * German pairs come from ReadSupersededSpellings, which joins each "[alt]" term to the closest
 * unmarked term of its group. An unreadable source list gives an empty set, whereas an unreadable
 * contractions file just excludes nothing. No state is kept between calls.
 */
#include "tools/tesselin/MisspellingSets.h"

#include <algorithm>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "engine/DictionaryLoader.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin {

namespace {

// A term of the dictionary without its marks: "{f}", "(...)", "[...]".
std::u16string BareTerm(std::u16string_view term) {
  std::u16string out;
  // One counter serves all three bracket kinds, so nested marks are dropped whole, but an opening
  // mark may be closed by another kind.
  int depth = 0;
  for (char16_t c : term) {
    if (c == u'{' || c == u'(' || c == u'[') {
      ++depth;
    } else if (c == u'}' || c == u')' || c == u']') {
      // Clamped so that a stray closing mark cannot push the depth below zero, which would drop
      // the rest of the term.
      depth = std::max(0, depth - 1);
    } else if (depth == 0) {
      out.push_back(c);
    }
  }
  return std::u16string(dictbuild::Trim(out));
}

// The empty check is needed because all_of is true for an empty range.
bool IsSingleWord(std::u16string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsAlphabetic);
}

// The parts are views into `text`, which must outlive them. Empty text gives one empty part, and
// "a; b" split at "; " gives "a" and "b". The separator must not be empty, or `begin` would never
// advance.
std::vector<std::u16string_view> Split(std::u16string_view text, std::u16string_view separator) {
  std::vector<std::u16string_view> parts;
  size_t begin = 0;
  while (true) {
    const size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::u16string_view::npos ? std::u16string_view::npos : end - begin));
    if (end == std::u16string_view::npos) break;
    begin = end + separator.size();
  }
  return parts;
}

// A respelling changes at most this many letters (plain edits: one letter
// added, dropped or replaced each); "ß" for "ss" is two.
constexpr size_t kMostRespellingEdits = 3;

// Levenshtein's distance with unit costs.
size_t PlainEdits(std::u16string_view a, std::u16string_view b) {
  // One row of the table is enough: after step i, row[j] is the distance between the first i
  // letters of `a` and the first j of `b`.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs it as its diagonal.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::vector<dictbuild::Misspelling>> ReadSupersededSpellings(const std::string& path) {
  const auto lines = dictbuild::ReadLines(path);
  if (!lines) return std::nullopt;
  std::vector<dictbuild::Misspelling> pairs;
  for (const std::u16string& line : *lines) {
    if (line.empty() || line[0] == u'#') continue;
    // Only the text left of the first " :: " is searched; a line without that separator is
    // skipped.
    const size_t sides = line.find(u" :: ");
    if (sides == std::u16string::npos) continue;
    // Forms of one sense are "|"-separated groups of ";"-separated terms; a
    // superseded spelling stands right after the one that replaced it.
    for (std::u16string_view group : Split(std::u16string_view(line).substr(0, sides), u" | ")) {
      const std::vector<std::u16string_view> terms = Split(group, u"; ");
      for (std::u16string_view term : terms) {
        if (term.find(u"[alt]") == std::u16string_view::npos) continue;
        const std::u16string old = BareTerm(term);
        if (!IsSingleWord(old)) continue;
        // The current spelling is the unmarked term of the group nearest to
        // it in plain edits (a synonym beside it is another word).
        std::u16string current;
        // Starting one above the limit with a strict comparison admits distances 0 to 3, and the
        // earlier term wins a tie. "Abschlußfeier" against "Abschlussfeier" costs 2: one letter
        // replaced, one added.
        size_t nearest = kMostRespellingEdits + 1;
        for (std::u16string_view other : terms) {
          if (other.find(u"[alt]") != std::u16string_view::npos) continue;
          std::u16string candidate = BareTerm(other);
          if (!IsSingleWord(candidate) || candidate == old) continue;
          // Lower-casing both sides keeps a differing capital from counting as an edit.
          const size_t edits = PlainEdits(ToLower(old), ToLower(candidate));
          if (edits < nearest) {
            nearest = edits;
            current = std::move(candidate);
          }
        }
        // A marked term with no unmarked neighbour within the limit yields no pair.
        if (!current.empty()) pairs.emplace_back(old, current);
      }
    }
  }
  return pairs;
}

std::unordered_set<std::u16string> ContractionKeys(const std::string& path) {
  std::unordered_set<std::u16string> keys;
  const auto lines = dictbuild::ReadLines(path);
  if (!lines) return keys;
  // As the engine reads the file: the first of two or more blank-separated tokens.
  for (const std::u16string& line : *lines) {
    const size_t begin = line.find_first_not_of(u" \t");
    if (begin == std::u16string::npos) continue;
    const size_t end = line.find_first_of(u" \t", begin);
    // A lone token is no entry, even with blanks after it.
    if (end == std::u16string::npos || line.find_first_not_of(u" \t", end) == std::u16string::npos) continue;
    keys.insert(ToLower(std::u16string_view(line).substr(begin, end - begin)));
  }
  return keys;
}

std::vector<dictbuild::Misspelling> UnshippedMisspellings(const CorrectionEngine& engine,
                                                          const std::vector<dictbuild::Misspelling>& list,
                                                          const std::unordered_set<std::u16string>& excluded) {
  std::vector<dictbuild::Misspelling> set;
  std::unordered_set<std::u16string> seen;
  for (const auto& [mistake, correction] : list) {
    if (!IsSingleWord(mistake) || !IsSingleWord(correction)) continue;
    const std::u16string low = ToLower(mistake);
    // The mistake is marked as seen before the lexicon checks, so if its first entry fails them,
    // later entries for the same mistake are skipped too.
    if (excluded.count(low) || !seen.insert(low).second) continue;
    if (engine.MainLexicon().Contains(low) || engine.NamesLexicon().Contains(low)) continue;
    // Looked up as the list spells it, unlike the lower-cased mistake.
    if (!engine.MainLexicon().Contains(correction)) continue;
    set.emplace_back(mistake, correction);
  }
  return set;
}

std::vector<dictbuild::Misspelling> DevelopmentMisspellings(const CorrectionEngine& engine, Language language,
                                                            const std::string& dictionaries) {
  const bool german = language == Language::German;
  std::unordered_set<std::u16string> excluded =
      ContractionKeys(dictionaries + (german ? "/de_DE_contractions.txt" : "/en_US_contractions.txt"));
  if (german) {
    const auto list = ReadSupersededSpellings(kGermanEnglishDictionaryPath);
    return list ? UnshippedMisspellings(engine, *list, excluded) : std::vector<dictbuild::Misspelling>();
  }
  const auto list = dictbuild::ReadMisspellingList(kEnglishMisspellingsPath);
  const auto shipped = dictbuild::ReadMisspellingList(kShippedMisspellingsPath);
  // Without the shipped list its entries could not be told apart from the rest, so the set is
  // empty rather than unfiltered.
  if (!list || !shipped) return {};
  // Lower-cased because UnshippedMisspellings compares lower-cased mistakes with this set.
  for (const auto& entry : *shipped) excluded.insert(ToLower(entry.first));
  return UnshippedMisspellings(engine, *list, excluded);
}

}  // namespace tesselin
