/*
 * Turns the hand-written word lists of one language into vectors for the dictionary build.
 * ReadLanguageLists forms each path from folder and tag, reads the files one after another and
 * stops at the first that cannot be read, so a caller gets a full set or none. Additions and names
 * go through ReadItemList, which strips comments, before Tokens cuts each item into words;
 * contraction lines go to Tokens directly and keep a "#" that is not in the first column.
 */
#include "tools/dictbuild/HandLists.h"

#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::vector<std::u16string> Tokens(std::u16string_view line) {
  std::vector<std::u16string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t begin = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // The check matters for trailing blanks, where begin has reached the end of the line: "a b "
    // gives two tokens, not a third empty one.
    if (i > begin) tokens.emplace_back(line.substr(begin, i - begin));
  }
  return tokens;
}

}  // namespace

std::optional<std::vector<std::u16string>> ReadItemList(const std::string& path) {
  const auto lines = ReadLines(path);
  if (!lines) return std::nullopt;
  std::vector<std::u16string> items;
  for (const auto& line : *lines) {
    std::u16string_view text = line;
    // Without a "#" find returns npos and substr keeps the whole line. Cutting before trimming
    // also removes the blanks left in front of a comment.
    text = text.substr(0, text.find(u'#'));
    text = Trim(text);
    if (!text.empty()) items.emplace_back(text);
  }
  return items;
}

std::optional<std::vector<std::pair<std::u16string, std::u16string>>> ReadContractionList(
    const std::string& path) {
  const auto lines = ReadLines(path);
  if (!lines) return std::nullopt;
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  for (const auto& line : *lines) {
    if (!line.empty() && line.front() == u'#') continue;
    const auto tokens = Tokens(line);
    // A key without a replacement is dropped, and anything after the second token is ignored.
    if (tokens.size() >= 2) entries.emplace_back(tokens[0], tokens[1]);
  }
  return entries;
}

std::optional<std::vector<SourceForm>> ReadAdditionList(const std::string& path, uint32_t defaultCount) {
  const auto items = ReadItemList(path);
  if (!items) return std::nullopt;
  std::vector<SourceForm> forms;
  for (const auto& item : *items) {
    const auto tokens = Tokens(item);
    SourceForm form{tokens[0], defaultCount};
    // A lone "=" names no word, so it falls to the number branch, fails there and leaves the
    // default count.
    if (tokens.size() >= 2 && tokens[1].size() > 1 && tokens[1][0] == u'=') {
      form.minimumOf = tokens[1].substr(1);
    } else if (tokens.size() >= 2) {
      uint64_t count = 0;
      bool digits = !tokens[1].empty();
      for (char16_t c : tokens[1]) {
        // Testing count before multiplying keeps it within 64 bits: the largest value let through
        // is 4294967295, and ten times that plus 9 still fits.
        if (c < u'0' || c > u'9' || count > 0xFFFFFFFFu) {
          digits = false;
          break;
        }
        count = count * 10 + static_cast<uint64_t>(c - u'0');
      }
      // A zero, malformed or too large count does not drop the word, which then stays with
      // defaultCount.
      if (digits && count > 0 && count <= 0xFFFFFFFFu) {
        form.floor = static_cast<uint32_t>(count);
        form.minimum = form.floor;
      }
    }
    forms.push_back(std::move(form));
  }
  return forms;
}

}  // namespace tesselin::dictbuild

namespace tesselin::dictbuild {

std::optional<LanguageLists> ReadLanguageLists(const std::string& folder, const std::string& tag,
                                               uint32_t additionFloor, std::string& error) {
  const std::string base = folder + "/" + tag + "_";
  LanguageLists lists;
  const auto missing = [&](const std::string& name) {
    error = "cannot read " + base + name;
    return std::nullopt;
  };
  auto additions = ReadAdditionList(base + "additions.txt", additionFloor);
  if (!additions) return missing("additions.txt");
  lists.additions = std::move(*additions);
  // additionFloor applies to the additions only; a name without its own count gets 1.
  auto names = ReadAdditionList(base + "names.txt", 1);
  if (!names) return missing("names.txt");
  lists.names = std::move(*names);
  auto removals = ReadItemList(base + "removals.txt");
  if (!removals) return missing("removals.txt");
  lists.removals = std::move(*removals);
  auto contractions = ReadContractionList(base + "contractions.txt");
  if (!contractions) return missing("contractions.txt");
  lists.contractions = std::move(*contractions);
  auto abbreviations = ReadItemList(base + "abbreviations.txt");
  if (!abbreviations) return missing("abbreviations.txt");
  lists.abbreviations = std::move(*abbreviations);
  auto nounMarkers = ReadItemList(base + "noun_markers.txt");
  if (!nounMarkers) return missing("noun_markers.txt");
  lists.nounMarkers = std::move(*nounMarkers);
  auto sStems = ReadItemList(base + "s_stems.txt");
  if (!sStems) return missing("s_stems.txt");
  lists.sStems = std::move(*sStems);
  return lists;
}

}  // namespace tesselin::dictbuild
