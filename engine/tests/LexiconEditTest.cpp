// An edited lexicon against one built from the text its edits stand for:
// the same tables as Build lays them out (apart from where texts and lists
// sit in their buffers) and the same answers, after every edit of a long
// random series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/CharCase.h"
#include "engine/Lexicon.h"
#include "engine/TypoModel.h"

namespace tesselin {
namespace {

// What the tables say, with every offset into a text or the lists resolved.
std::string Describe(const Lexicon& lexicon) {
  const Lexicon::Tables& t = lexicon.View();
  std::string out = "total " + std::to_string(t.totalCount) + "\n";
  const auto text = [](std::u16string_view units) { return std::string(units.begin(), units.end()); };
  for (uint32_t e = 0; e < t.entries.size(); ++e) {
    const LexiconEntry& entry = t.entries[e];
    out += text(lexicon.KeyOf(e)) + " " + std::to_string(entry.count) + " " + std::to_string(entry.letterMask);
    if (entry.displayOffset != LexiconEntry::kNoDisplay) {
      out += " shown " + text(t.displayText.substr(entry.displayOffset, entry.keyLength));
    }
    out += "\n";
  }
  for (size_t i = 0; i < t.casingVariants.size(); ++i) {
    const size_t end = i + 1 < t.casingVariants.size() ? t.casingVariants[i + 1].offset : t.variantText.size();
    out += "variants " + std::to_string(t.casingVariants[i].entry) + " " +
           text(t.variantText.substr(t.casingVariants[i].offset, end - t.casingVariants[i].offset)) + "\n";
  }
  // Lists by key, in key order, each slot with its parallel values; empty
  // lists are the same as none.
  const auto lists = [&](const auto& index, const char* name, bool repeats) {
    std::map<uint64_t, std::string> byKey;
    for (const auto& slot : index.Slots()) {
      if (slot.key == std::remove_cvref_t<decltype(slot)>::kFree || slot.span.count == 0) continue;
      std::string& line = byKey[slot.key];
      for (uint32_t i = slot.span.offset; i < slot.span.offset + slot.span.count; ++i) {
        line += " " + std::to_string(t.indexLists[i]) + "/" + std::to_string(t.indexLetterMasks[i]) + "/" +
                std::to_string(t.indexCountWidths[i]);
        if (repeats) line += "/" + std::to_string(t.indexRepeatMasks[i]);
      }
    }
    for (const auto& [key, line] : byKey) out += std::string(name) + " " + std::to_string(key) + ":" + line + "\n";
  };
  lists(t.firstLetterIndex, "first", true);
  lists(t.twoLetterIndex, "two", false);
  for (const auto& sample : t.searchSamples) out += "s" + std::to_string(sample.high) + "." + std::to_string(sample.low);
  out += "\n";
  for (const uint32_t unit : t.samplesByFirstUnit) out += std::to_string(unit) + ",";
  out += "\n";
  for (const uint32_t most : t.blockMaxCounts) out += std::to_string(most) + ",";
  return out;
}

// A word-list file as lines in order, each at a rising order number.
struct Line {
  std::u16string spelling;
  uint32_t count;
};
using File = std::map<uint32_t, Line>;

std::u16string TextOf(const File& file) {
  std::u16string text;
  for (const auto& [order, line] : file) {
    text += line.spelling + u' ';
    for (const char ch : std::to_string(line.count)) text.push_back(static_cast<char16_t>(ch));
    text += u'\n';
  }
  return text;
}

// The lines of one lower-cased key, in file order, and the first one's order.
std::vector<Lexicon::Line> LinesOf(const File& file, std::u16string_view key, uint32_t* firstOrder) {
  std::vector<Lexicon::Line> lines;
  for (const auto& [order, line] : file) {
    if (ToLower(line.spelling) != key) continue;
    if (lines.empty()) *firstOrder = order;
    lines.push_back({line.spelling, line.count});
  }
  return lines;
}

// By entry, the order of the entry's first line.
std::vector<uint32_t> OrdersOf(const Lexicon& lexicon, const File& file) {
  std::vector<uint32_t> orders;
  for (uint32_t e = 0; e < lexicon.Size(); ++e) {
    uint32_t first = 0;
    LinesOf(file, lexicon.KeyOf(e), &first);
    orders.push_back(first);
  }
  return orders;
}

// Answers that read every table: look-ups, completions, runs and the typo search.
std::string Answers(const Lexicon& lexicon, const std::vector<std::u16string>& words) {
  TypoModel typo(&lexicon);
  std::string out;
  for (const std::u16string& word : words) {
    out += std::to_string(lexicon.Count(word)) + (lexicon.ExactCase(word) ? "E" : "-") +
           (lexicon.Contains(word) ? "C" : "-");
    const std::u16string shown = lexicon.DisplayForm(ToLower(word));
    out += std::string(shown.begin(), shown.end()) + ";";
    for (const auto& [key, count] : lexicon.CompletionsByPrefix(word.substr(0, 2), 3)) {
      out += std::string(key.begin(), key.end()) + std::to_string(count) + ",";
    }
    const Candidate best = typo.BestCorrection(word);
    out += std::string(best.word.begin(), best.word.end()) + std::to_string(best.edits) + "|";
    out += std::to_string(lexicon.LongestKeyPrefix(ToLower(word))) + "\n";
  }
  return out;
}

TEST(LexiconEdit, EveryEditGivesTheTablesAndAnswersOfABuild) {
  // Few letters and short words, so that keys share starts, lists and
  // blocks, and spellings of one key (capitals, ä/Ä) come and go.
  std::mt19937 random(20270104);
  const std::u16string letters = u"abcdeAB\u00e4\u00c4";
  const auto randomWord = [&] {
    std::u16string word;
    const size_t length = 1 + random() % 4;
    for (size_t i = 0; i < length; ++i) word += letters[random() % letters.size()];
    return word;
  };
  File file;
  uint32_t nextOrder = 0;
  for (int i = 0; i < 120; ++i) file[nextOrder++] = {randomWord(), static_cast<uint32_t>(random() % 5000)};
  Lexicon edited;
  edited.Build(TextOf(file));
  ASSERT_TRUE(edited.MakeEditable(OrdersOf(edited, file)));
  const Lexicon sharedBefore = edited;  // a copy keeps its tables through the edits
  const std::string before = Describe(sharedBefore);

  std::vector<std::u16string> words;
  for (int i = 0; i < 40; ++i) words.push_back(randomWord() + randomWord());
  for (int step = 0; step < 600; ++step) {
    // Remove one line, add one at the end, or move one to the end (a word
    // that went and came again).
    const int kind = static_cast<int>(random() % 3);
    std::u16string changed;
    if (kind != 1 && !file.empty()) {
      auto line = std::next(file.begin(), static_cast<long>(random() % file.size()));
      changed = line->second.spelling;
      const Line kept = line->second;
      file.erase(line);
      if (kind == 2) file[nextOrder++] = kept;
    } else {
      changed = randomWord();
      file[nextOrder++] = {changed, static_cast<uint32_t>(random() % 5000 * (random() % 2))};
    }
    const std::u16string key = ToLower(changed);
    uint32_t first = 0;
    const std::vector<Lexicon::Line> lines = LinesOf(file, key, &first);
    ASSERT_TRUE(edited.SetEntry(key, lines, first));

    Lexicon built;
    built.Build(TextOf(file));
    ASSERT_EQ(Describe(edited), Describe(built)) << "step " << step;
    if (step % 20 == 0) {
      ASSERT_EQ(Answers(edited, words), Answers(built, words)) << "step " << step;
    }
  }
  EXPECT_EQ(Describe(sharedBefore), before);
}

TEST(LexiconEdit, RefusesWhatBuildWouldNotKeep) {
  Lexicon lexicon;
  lexicon.Build(u"house 5\n");
  EXPECT_FALSE(lexicon.SetEntry(u"horse", std::vector<Lexicon::Line>{{u"horse", 1}}, 1));  // not editable yet
  ASSERT_TRUE(lexicon.MakeEditable({0}));
  const std::vector<Lexicon::Line> spaced = {{u"ho se", 1}};
  const std::vector<Lexicon::Line> otherKey = {{u"Horse", 1}, {u"house", 2}};
  EXPECT_FALSE(lexicon.SetEntry(u"ho se", spaced, 1));
  EXPECT_FALSE(lexicon.SetEntry(u"horse", otherKey, 1));
  EXPECT_FALSE(lexicon.SetEntry(u"Horse", std::vector<Lexicon::Line>{{u"Horse", 1}}, 1));  // key not lower-cased
  EXPECT_FALSE(lexicon.MakeEditable({0, 1}));  // one order per entry
  EXPECT_EQ(lexicon.Size(), 1u);
  EXPECT_TRUE(lexicon.SetEntry(u"horse", std::vector<Lexicon::Line>{{u"Horse", 3}}, 1));
  EXPECT_EQ(lexicon.DisplayForm(u"horse"), u"Horse");
  EXPECT_TRUE(lexicon.SetEntry(u"house", std::vector<Lexicon::Line>{}, 0));
  EXPECT_FALSE(lexicon.Contains(u"house"));
  EXPECT_EQ(lexicon.TotalCount(), 3u);
}

}  // namespace
}  // namespace tesselin
