/*
 * Writes small files into a test folder and loads them through the three loaders, for word counts,
 * word sets and contractions. What was loaded is then checked by lookups on the filled structure.
 * A loader's return value tells whether the file could be read, not whether it held usable lines,
 * and the tests pin down both sides of that rule.
 */
#include "engine/DictionaryLoader.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/Lexicon.h"
#include "engine/WordSet.h"
#include "engine/tests/TestFolder.h"

namespace tesselin {
namespace {

TEST(DictionaryLoader, ReadsUtf8Files) {
  TestFolder folder;
  Lexicon lexicon;
  // The literals are split because a hex escape takes in every hex digit that follows: "\x9Fe"
  // would be read as one escape.
  ASSERT_TRUE(LoadLexiconFile(lexicon, folder.Write("de.txt", "Stra\xC3\x9F" "e 7\r\nab\x80" "c 5\n\xEF\xBB\xBFthe 3\n")));
  EXPECT_EQ(lexicon.Count(u"straße"), 7u);
  EXPECT_EQ(lexicon.DisplayForm(u"straße"), u"Straße");
  EXPECT_EQ(lexicon.Count(u"abc"), 5u);  // the stray byte is dropped
  // A byte-order mark is an ordinary character and stays part of the word.
  EXPECT_FALSE(lexicon.Contains(u"the"));
  EXPECT_TRUE(lexicon.Contains(u"\uFEFFthe"));

  WordSet set;
  // The text from the # on is dropped with the blanks before it, while the blank inside "u. a."
  // stays part of the entry.
  ASSERT_TRUE(LoadWordSetFile(set, folder.Write("abbr.txt", "Bzw.  # beziehungsweise\r\nu. a.\r\n")));
  EXPECT_TRUE(set.Contains(u"bzw."));
  EXPECT_TRUE(set.Contains(u"u. a."));
  EXPECT_EQ(set.Size(), 2u);

  ContractionMap map;
  // "wont" has no second word and adds no entry, so two remain. Keys are found in lower case, but
  // the replacement keeps its capitals.
  ASSERT_TRUE(LoadContractionsFile(map, folder.Write("contractions.txt", "dont don't\r\nIm I'm\r\nwont\r\n")));
  ASSERT_TRUE(map.Find(u"dont"));
  EXPECT_EQ(*map.Find(u"dont"), u"don't");
  ASSERT_TRUE(map.Find(u"im"));
  EXPECT_EQ(*map.Find(u"im"), u"I'm");
  EXPECT_EQ(map.Size(), 2u);
}

TEST(DictionaryLoader, UnreadableFileLeavesStructuresAsTheyWere) {
  TestFolder folder;
  Lexicon lexicon;
  lexicon.Build(u"kept 1\n");
  WordSet set;
  set.Build(u"kept\n");
  ContractionMap map;
  map.Build(u"kept Kept\n");
  // A missing file, a folder and an empty path must all fail before the old content is cleared.
  for (const std::u16string& path : {folder.PathOf("missing.txt"), folder.Path().u16string(), std::u16string()}) {
    EXPECT_FALSE(LoadLexiconFile(lexicon, path));
    EXPECT_FALSE(LoadWordSetFile(set, path));
    EXPECT_FALSE(LoadContractionsFile(map, path));
  }
  EXPECT_TRUE(lexicon.Contains(u"kept"));
  EXPECT_TRUE(set.Contains(u"kept"));
  EXPECT_TRUE(map.Find(u"kept"));

  // A file that opens replaces the content, even when no line is valid.
  const std::u16string empty = folder.Write("empty.txt", "");
  EXPECT_TRUE(LoadLexiconFile(lexicon, empty));
  EXPECT_TRUE(LoadWordSetFile(set, empty));
  EXPECT_TRUE(LoadContractionsFile(map, empty));
  EXPECT_TRUE(lexicon.Empty());
  EXPECT_TRUE(set.Empty());
  EXPECT_TRUE(map.Empty());
}

TEST(DictionaryLoader, RandomBytesLoadWithoutHarm) {
  std::mt19937 random(7);
  std::string bytes(1 << 16, '\0');
  // The fixed seed yields the same bytes on each run, so a failure can be repeated.
  for (auto& b : bytes) b = static_cast<char>(random());
  TestFolder folder;
  const std::u16string path = folder.Write("noise.txt", bytes);
  Lexicon lexicon;
  WordSet set;
  ContractionMap map;
  EXPECT_TRUE(LoadLexiconFile(lexicon, path));
  EXPECT_TRUE(LoadWordSetFile(set, path));
  EXPECT_TRUE(LoadContractionsFile(map, path));
  EXPECT_FALSE(set.Empty());
  // Each stored key must be found again by lookup, even when it came from malformed bytes.
  for (uint32_t i = 0; i < lexicon.Size(); ++i) EXPECT_TRUE(lexicon.Contains(lexicon.KeyOf(i)));
}

}  // namespace
}  // namespace tesselin
