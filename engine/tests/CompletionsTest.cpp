/*
 * Feeds small word lists to a CorrectionEngine and checks what follows from them: the ranked
 * completions, the lexicon of learned words and the verdict that a word is unknown. A TestEngine
 * takes the lists and supplies the engine; learned words are installed next, and queries come
 * last. The last test links two engines, so that a German one also consults an English lexicon.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

using Offers = std::vector<std::pair<std::u16string, float>>;

TestDictionaries WithWords(std::string words) {
  TestDictionaries lists;
  lists.words = std::move(words);
  return lists;
}

// Flattens the entries to plain pairs, so that one EXPECT_EQ compares words, weights and order
// together.
Offers OffersOf(const std::vector<CompletionEntry>& entries) {
  Offers offers;
  for (const CompletionEntry& entry : entries) offers.emplace_back(entry.word, entry.weight);
  return offers;
}

TEST(CompletionListTest, OrdersMainAndLearnedWords) {
  struct Case {
    const char* name;
    std::string words;
    std::vector<LearnedWord> learned;
    std::u16string typed;
    Offers expected;
  };
  // The list stops at two offers: of housea, houseb and housec, all at 5, the third is dropped. A
  // shorter word moves ahead only if it is a prefix of the leader and has at least 0.6 of its
  // count. For learned words that count is 10000, which passes against 16000 (9600 needed) but not
  // against 20000 (12000 needed).
  const Case cases[] = {
      // household comes first by count; house is shorter and 50 >= 0.6 x 80.
      {"shorter word nearly as common", "house 50\nhousehold 80\n", {}, u"hous",
       {{u"house", 50}, {u"household", 80}}},
      {"shorter word much rarer", "house 40\nhousehold 80\n", {}, u"hous",
       {{u"household", 80}, {u"house", 40}}},
      {"shorter word that is no prefix", "hours 50\nhousehold 80\n", {}, u"hou",
       {{u"household", 80}, {u"hours", 50}}},
      {"typed word itself left out", "house 50\nhousehold 80\nhouses 30\nhousework 10\n", {}, u"house",
       {{u"household", 80}, {u"houses", 30}}},
      {"only the typed word", "house 50\n", {}, u"house", {}},
      {"nothing matches", "house 50\n", {}, u"xyz", {}},
      {"preferred casing, prefix in any case", "Houston 60\nhour 20\n", {}, u"HOU",
       {{u"Houston", 60}, {u"hour", 20}}},
      {"equal counts: alphabetical", "houseb 5\nhousea 5\nhousec 5\n", {}, u"hous",
       {{u"housea", 5}, {u"houseb", 5}}},
      {"learned word ranks as count 10000", "house 50\nhousehold 80\n", {{u"housemate", 2}}, u"hous",
       {{u"housemate", 10000}, {u"household", 80}}},
      {"learned word kept once is not offered", "house 50\nhousehold 80\n", {{u"housemate", 1}}, u"hous",
       {{u"house", 50}, {u"household", 80}}},
      {"learned casing replaces the listed one", "house 50\nhousehold 80\n", {{u"HOUSE", 2}}, u"hou",
       {{u"HOUSE", 10000}, {u"household", 80}}},
      {"learned casing replaces a commoner listed one", "house 20000\nhousehold 80\n", {{u"HOUSE", 2}},
       u"hou", {{u"HOUSE", 10000}, {u"household", 80}}},
      {"equal weights keep listed words first", "house 10000\n", {{u"housemate", 2}}, u"hous",
       {{u"house", 10000}, {u"housemate", 10000}}},
      {"learned typed word left out", "house 50\n", {{u"hous", 2}}, u"hous", {{u"house", 50}}},
      // After sorting, the learned prefix word (frequency 10000) is nearly as
      // frequent as the listed one and moves first.
      {"learned shorter word nearly as common", "housekeeping 16000\n", {{u"housek", 2}}, u"hous",
       {{u"housek", 10000}, {u"housekeeping", 16000}}},
      {"learned shorter word much rarer", "housekeeping 20000\n", {{u"housek", 2}}, u"hous",
       {{u"housekeeping", 20000}, {u"housek", 10000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case keeps learned words from leaking into the next one.
    TestEngine engine(WithWords(c.words));
    engine.Engine().InstallLearnedWords(c.learned);
    EXPECT_EQ(OffersOf(engine.Engine().CompletionList(c.typed)), c.expected);
  }
}

TEST(InstallLearnedWordsTest, OnlyWordsKeptTwiceAndNotAlreadyListedAreLearned) {
  TestDictionaries lists = WithWords("house 50\ndont 10\n");
  lists.contractions = "dont don't\n";
  TestEngine files(lists);
  CorrectionEngine& engine = files.Engine();
  // This reference is held across the installs below, so it must show the current learned set
  // after each of them.
  const Lexicon& learned = engine.LearnedLexicon();

  // Neither is learned: blorp was kept only once, and house is already listed in this very casing,
  // however often it was kept.
  engine.InstallLearnedWords({{u"blorp", 1}, {u"house", 5}});
  EXPECT_TRUE(learned.Empty());

  // The kept number only decides whether a spelling gets in; 2 and 3 both add the same 10000. The
  // two spellings share one entry, whose display form is Blorp although blorp was kept more often.
  engine.InstallLearnedWords({{u"Blorp", 2}, {u"blorp", 3}, {u"House", 2}, {u"dont", 2}});
  EXPECT_EQ(learned.Count(u"blorp"), 20000u);  // both spellings, 10000 each
  EXPECT_EQ(learned.DisplayForm(u"blorp"), u"Blorp");
  EXPECT_TRUE(learned.ExactCase(u"blorp"));
  EXPECT_EQ(learned.DisplayForm(u"house"), u"House");  // the list has only "house"
  EXPECT_TRUE(learned.Contains(u"dont"));               // listed, but also a contraction key

  // Installing replaces the whole set rather than adding to it, so blorp disappears.
  engine.InstallLearnedWords({{u"zing", 4}});
  EXPECT_FALSE(learned.Contains(u"blorp"));
  EXPECT_EQ(learned.Count(u"zing"), 10000u);

  engine.InstallLearnedWords({});
  EXPECT_TRUE(learned.Empty());
}

TEST(IsUnknownWordTest, OnlyWordsNoListKnows) {
  TestDictionaries lists = WithWords("house 50\n");
  lists.names = "Berlin 100\n";
  lists.abbreviations = "etc\n";
  TestEngine files(lists);
  CorrectionEngine& engine = files.Engine();
  engine.InstallLearnedWords({{u"blorp", 2}, {u"zonk", 1}});
  struct Case {
    std::u16string word;
    bool unknown;
  };
  // False does not mean that a list has the word. Empty or very short input, digits, hyphens and
  // an apostrophe at either end also give false, while one inside the word, straight or curly,
  // does not prevent true. Listed words match in any casing, as HOUSE and berlin show.
  const Case cases[] = {
      {u"xyzzy", true},       {u"Xyzzy", true},        {u"zorg\u2019s", true}, {u"zorg's", true},
      {u"stra\u00dfex", true}, {u"zonk", true},         // kept only once
      {u"ab", false},         {u"abc1", false},        {u"well-known", false}, {u"'tis", false},
      {u"tis'", false},       {u"house", false},       {u"HOUSE", false},      {u"Berlin", false},
      {u"berlin", false},     {u"etc", false},         {u"blorp", false},      {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.word));
    EXPECT_EQ(engine.IsUnknownWord(c.word), c.unknown);
  }
}

TEST(IsUnknownWordTest, GermanEngineKnowsCommonEnglishWords) {
  // The two counts straddle the limit of 1000 given to SetPartner, which is inclusive: meeting at
  // 1000 is known to the German engine, meetup at 999 is not. The English engine is declared first
  // and so destroyed last, after the German one that was handed the address of its lexicon.
  TestEngine english(WithWords("meeting 1000\nmeetup 999\n"));
  TestEngine german(WithWords("haus 50\n"), u"de_DE");
  german.Engine().SetPartner(&english.Engine().MainLexicon(), 1000);
  EXPECT_FALSE(german.Engine().IsUnknownWord(u"meeting"));
  EXPECT_TRUE(german.Engine().IsUnknownWord(u"meetup"));
  EXPECT_TRUE(german.Engine().IsUnknownWord(u"xyzzy"));
  EXPECT_TRUE(english.Engine().IsUnknownWord(u"xyzzy"));
}

}  // namespace
}  // namespace tesselin
