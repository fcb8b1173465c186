/*
 * Extracts single German words from translation dictionary lines. A first pass counts on how many
 * lines each word occurs; a second cuts the German side at | and ; into items, takes the word of
 * each suitable item and applies a length limit that depends on the marks of the whole line and on
 * those counts. The helpers pass views into the caller's lines around, and a word is copied only
 * once it is to be kept or looked up.
 */
#include "tools/dictbuild/TranslationDictionary.h"

#include <unordered_map>
#include <unordered_set>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

// Marks of usage, register and region: words of everyday German. Any other
// square-bracket mark names a specialist field, an old spelling or a note.
const std::unordered_set<std::u16string>& EverydayMarks() {
  // Marks are compared whole and with their case, so "cook" and "cook." need an entry each, and a
  // bracket that joins several marks matches only if the joined text is listed.
  static const std::unordered_set<std::u16string> marks = {
      // register and usage
      u"ugs.", u"geh.", u"übtr.", u"fig.", u"auch übtr.", u"humor.", u"pej.", u"poet.", u"selten", u"veraltend",
      u"slang", u"vulg.", u"iron.", u"euphem.", u"Kindersprache", u"Jugendsprache", u"Sprw.",
      // regions
      u"Dt.", u"Ös.", u"Schw.", u"Süddt.", u"Norddt.", u"Mitteldt.", u"Westdt.", u"Ostdt.", u"Nordostdt.",
      u"Nordwestdt.", u"Südwestdt.", u"Mittelwestdt.", u"Mittelostdt.", u"Ostmitteldt.", u"Bayr.", u"BW",
      u"Westös.", u"Ostös.", u"Südtirol", u"Lux.", u"Lie.", u"Berlin", u"Sachsen", u"Franken", u"Baden",
      u"Pfalz", u"Tirol", u"Wien", u"Vorarlberg", u"Württemberg",
      // fields of daily life
      u"cook.", u"cook", u"sport", u"school", u"school.", u"auto", u"mus.", u"lit.", u"relig.", u"pol.",
      u"soc.", u"art", u"transp.", u"psych.", u"phil.", u"envir.", u"meteo.", u"stud.", u"photo.", u"photo",
      u"print", u"print.",
  };
  return marks;
}

bool IsOldSpellingMark(std::u16string_view mark) {
  return mark == u"alt" || mark == u"obs." || mark == u"veraltet" || mark == u"altertümlich" ||
         mark == u"altertümelnd" || mark == u"frühere Bezeichnung";
}

// The contents of every [...] of the text.
std::vector<std::u16string_view> Marks(std::u16string_view text) {
  std::vector<std::u16string_view> marks;
  size_t open = text.find(u'[');
  while (open != std::u16string_view::npos) {
    const size_t close = text.find(u']', open + 1);
    // An unclosed bracket ends the search; the marks found before it still count.
    if (close == std::u16string_view::npos) break;
    marks.push_back(text.substr(open + 1, close - open - 1));
    open = text.find(u'[', close + 1);
  }
  return marks;
}

// Splits at every separator character.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> parts;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find(separator, begin);
    // Empty parts are kept: "a||b" gives three. ItemWord turns the empty ones down.
    parts.push_back(text.substr(begin, end == std::u16string_view::npos ? std::u16string_view::npos : end - begin));
    if (end == std::u16string_view::npos) break;
    begin = end + 1;
  }
  return parts;
}

// One item "Wort {n} (note) [mark]": the word, when it is a single word
// followed by at least one part-of-speech mark; `plural` tells whether one of
// the marks is {pl}.
std::optional<std::u16string> ItemWord(std::u16string_view item, bool& plural) {
  item = Trim(item);
  size_t end = 0;
  while (end < item.size() && IsAlphabetic(item[end])) ++end;
  if (end == 0) return std::nullopt;
  const std::u16string word(item.substr(0, end));
  std::u16string_view rest = Trim(item.substr(end));
  // The brace must follow the first run of letters, which is what limits items to single words:
  // "gut {adj}" passes, "sehr gut {adj}" and hyphenated words do not.
  if (rest.empty() || rest.front() != u'{') return std::nullopt;
  plural = false;
  while (!rest.empty() && rest.front() == u'{') {
    const size_t close = rest.find(u'}');
    if (close == std::u16string_view::npos) return std::nullopt;
    // One brace may hold several marks, so {f,pl} is split at the comma and counts as plural.
    for (auto part : Split(rest.substr(1, close - 1), u','))
      if (Trim(part) == u"pl") plural = true;
    rest = Trim(rest.substr(close + 1));
  }
  // By now the part-of-speech marks are cut off, so only brackets after them are looked at. An
  // old-spelling mark drops this item alone; its neighbours on the line stay.
  for (auto mark : Marks(rest))
    if (IsOldSpellingMark(mark)) return std::nullopt;
  if (!IsPlainWord(word)) return std::nullopt;
  return word;
}

// The German side of a dictionary line, or nothing for comments and lines
// without one.
std::optional<std::u16string_view> GermanSide(const std::u16string& line) {
  if (line.empty() || line.front() == u'#') return std::nullopt;
  const size_t sides = line.find(u"::");
  if (sides == std::u16string::npos) return std::nullopt;
  return std::u16string_view(line).substr(0, sides);
}

// Per lower-cased word: on how many lines the German side uses it.
std::unordered_map<std::u16string, uint32_t> LinesUsing(const std::vector<std::u16string>& lines) {
  std::unordered_map<std::u16string, uint32_t> uses;
  // A set per line, so that a word repeated within one entry counts once and does not pass for
  // recurring.
  std::unordered_set<std::u16string> onLine;
  for (const auto& line : lines) {
    const auto german = GermanSide(line);
    if (!german) continue;
    onLine.clear();
    size_t i = 0;
    while (i < german->size()) {
      // Everything but letters separates words, so parts of hyphenated compounds count singly, and
      // the text inside braces and brackets is counted too.
      if (!IsAlphabetic((*german)[i])) {
        ++i;
        continue;
      }
      const size_t begin = i;
      while (i < german->size() && IsAlphabetic((*german)[i])) ++i;
      onLine.insert(ToLower(german->substr(begin, i - begin)));
    }
    for (const auto& word : onLine) ++uses[word];
  }
  return uses;
}

}  // namespace

std::vector<std::u16string> TranslationHeadwords(const std::vector<std::u16string>& lines,
                                                 const HeadwordLimits& limits) {
  // Must be complete before any word is judged, since the second use of a word may stand on a
  // later line.
  const auto uses = LinesUsing(lines);
  std::vector<std::u16string> words;
  for (const auto& line : lines) {
    const auto german = GermanSide(line);
    if (!german) continue;
    bool everyday = true;
    // Old-spelling marks are passed over because ItemWord deals with them per item. Any other mark
    // outside the everyday set puts the whole line under fieldLength, even when it belongs to one
    // item.
    for (auto mark : Marks(*german))
      if (!IsOldSpellingMark(mark) && !EverydayMarks().count(std::u16string(mark))) everyday = false;
    const size_t longest = everyday ? limits.everydayLength : limits.fieldLength;
    const auto fits = [&](const std::u16string& word) {
      if (word.size() <= longest) return true;
      const auto it = uses.find(ToLower(word));
      // With fieldLength 8 and recurringLength 12, a field word of 11 letters is taken only if two
      // lines use it. A recurringLength no greater than the normal limit changes nothing.
      return word.size() <= limits.recurringLength && it != uses.end() && it->second >= 2;
    };
    for (auto group : Split(*german, u'|')) {
      for (auto item : Split(group, u';')) {
        bool plural = false;
        auto word = ItemWord(item, plural);
        if (!word) continue;
        const char16_t last = word->back();
        // The capital keeps plural adjectives and pronouns out. "Wörter {pl}" ends in r and also
        // gives "Wörtern"; "Autos" and "Frauen" give no extra form.
        const bool dative = plural && StartsUpper(*word) && (last == u'e' || last == u'l' || last == u'r');
        // Comes before the plain form because the next line moves the word away. The length test
        // is made on the form without the n.
        if (dative && fits(*word)) words.push_back(*word + u"n");
        if (fits(*word)) words.push_back(std::move(*word));
      }
    }
  }
  // In line order, and a word that heads several entries appears several times.
  return words;
}

std::optional<std::vector<std::u16string>> ReadTranslationHeadwords(const std::string& path,
                                                                    const HeadwordLimits& limits) {
  const auto lines = ReadLines(path);
  // An unreadable file gives nullopt, while a readable one without suitable items gives an empty
  // list.
  if (!lines) return std::nullopt;
  return TranslationHeadwords(*lines, limits);
}

}  // namespace tesselin::dictbuild
