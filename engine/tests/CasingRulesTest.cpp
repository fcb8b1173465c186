#include "engine/CasingRules.h"

#include <gtest/gtest.h>

#include <string>

#include "common/CharClass.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }

struct SentenceCase {
  std::u16string context;  // the word under test is the last one
  bool documentStart;
  bool expected;
};

TEST(IsSentenceStartTest, WhatPrecedesTheWordDecides) {
  const SentenceCase cases[] = {
      {u"Hello. world", false, true},
      {u"Really? no", false, true},
      {u"Wow! no", false, true},
      {u"Really?no", false, false},        // no blank after the mark
      {u"See e.g. this", false, false},
      {u"Das z.B. gut", false, false},
      {u"Ask Dr. Smith", false, false},
      {u"Am 3. Mai", false, false},        // an ordinal
      {u"By J. Smith", false, false},      // an initial
      {u"Wait... then", false, false},     // an ellipsis
      {u"Wait.. then", false, false},
      {u"It ended. (Then", false, true},   // an opening bracket is skipped
      {u"it ended.\" Next", false, true},  // so is a closing quote
      {u"a, b", false, false},
      {u"line\nnext", false, true},
      {u"line\n  next", false, true},
      {u"line\r\"next", false, true},
      {u"word", true, true},
      {u"word", false, false},
      {u"  \"word", true, true},
      {u"  \"word", false, false},
      {u"\" word", true, false},          // a quote and a blank at the start
      {u". word", false, true},           // an empty token before the stop
      {u"x\u00A0. word", false, true},
      {u"ETC. more", false, false},
  };
  for (const SentenceCase& c : cases) {
    size_t start = c.context.size();
    while (start > 0 && IsAlphanumeric(c.context[start - 1])) --start;
    EXPECT_EQ(IsSentenceStart(c.context, start, c.documentStart), c.expected)
        << Narrow(c.context) << " documentStart=" << c.documentStart;
  }
}

TEST(CasingHelpersTest, InnerCapitalAndFirstCase) {
  EXPECT_TRUE(HasInnerCapital(u"iPhone"));
  EXPECT_TRUE(HasInnerCapital(u"McDonald"));
  EXPECT_FALSE(HasInnerCapital(u"THe"));
  EXPECT_FALSE(HasInnerCapital(u"Hello"));
  EXPECT_FALSE(HasInnerCapital(u""));
  EXPECT_TRUE(HasInnerCapital(u"gro\u00DF\u00C4"));

  EXPECT_EQ(MatchFirstCase(u"Teh", u"the"), u"The");
  EXPECT_EQ(MatchFirstCase(u"teh", u"the"), u"the");
  EXPECT_EQ(MatchFirstCase(u"Teh", u"The"), u"The");
  EXPECT_EQ(MatchFirstCase(u"\u00C4rger", u"\u00E4rger"), u"\u00C4rger");
  EXPECT_EQ(MatchFirstCase(u"", u"the"), u"the");
  EXPECT_EQ(MatchFirstCase(u"T", u""), u"");
}

TestDictionaries StemLists() {
  TestDictionaries lists;
  lists.words = "bus 1000\ncat 500\ndog 800\nrat 200\nlate 900\nlater 100\nhouse 900\nit 5000\n"
                "Berlin 700\nwalk 400\n";
  lists.sStems = "james\n-bus\n";
  lists.nounMarkers = "dog\n";
  lists.counts = {{"houses", 5000}};
  return lists;
}

TEST(IsSStemTest, ListedStemsVetoesAndLexiconTests) {
  const TestEngine fixture(StemLists());
  ASSERT_TRUE(fixture.Loaded());
  const CasingRules rules(fixture.Engine().Lists());
  const std::pair<std::u16string, bool> cases[] = {
      {u"james", true},   // listed, though the main list lacks it
      {u"bus", false},    // vetoed by "-bus"
      {u"cat", true},
      {u"rat", false},    // too rare
      {u"late", false},   // "later" exists
      {u"house", false},  // "houses" is common in the counts table
      {u"it", true},      // ends with t
      {u"dog", false},    // a noun marker
      {u"berlin", false}, // only written capitalised
      {u"a", false},
      {u"walk", true},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(rules.IsSStem(word), expected) << Narrow(word);

  TestDictionaries withoutStems = StemLists();
  withoutStems.sStems.clear();
  const TestEngine bare(withoutStems);
  EXPECT_FALSE(CasingRules(bare.Engine().Lists()).IsSStem(u"cat"));
}

TEST(NameRulesTest, ListedNamesTakeTheirCapital) {
  TestDictionaries lists;
  lists.words = "house 500\n";
  lists.names = "Berlin 500\nParis 300\n";
  const TestEngine fixture(lists);
  const CasingRules rules(fixture.Engine().Lists());
  EXPECT_EQ(rules.NameCase(u"berlin"), u"Berlin");
  EXPECT_EQ(rules.NameCase(u"BERLIN"), u"Berlin");
  EXPECT_EQ(rules.NameCase(u"Berlin"), u"");
  EXPECT_EQ(rules.NameCase(u"house"), u"");
  EXPECT_TRUE(rules.IsName(u"paris"));
  EXPECT_FALSE(rules.IsName(u"house"));
}

TEST(CountsRulesTest, CountsFavourTypedByCloseness) {
  TestDictionaries lists;
  lists.words = "which 100000\n";
  lists.counts = {{"wich", 20000}, {"wuch", 50}, {"tast", 300}, {"tadt", 100}, {"which", 100000},
                  {"test", 100000}, {"deinem", 300}, {"deinen", 100000}, {"abc", 5000}};
  const TestEngine fixture(lists);
  const CasingRules rules(fixture.Engine().Lists());
  struct Case {
    std::u16string low;
    Candidate candidate;
    bool expected;
  };
  const Case cases[] = {
      // Close (a missing letter): the typed word needs a tenth of the candidate's count.
      {u"wich", {u"which", 0.84f, 1, true}, true},
      {u"wuch", {u"which", 0.84f, 1, true}, false},
      // Not close: a five-hundredth is enough.
      {u"tast", {u"test", 0.75f, 1, true}, true},
      {u"tadt", {u"test", 0.75f, 1, true}, false},
      // Two edits: any count at all.
      {u"tadt", {u"test", 0.5f, 2, true}, true},
      // -em read as -en is never close.
      {u"deinem", {u"deinen", 1.0f - 0.35f / 6, 1, true}, true},
      // Too short, or unknown to the counts table.
      {u"abc", {u"abd", 0.9f, 2, true}, false},
      {u"wxyz", {u"which", 0.5f, 2, true}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.CountsFavourTyped(c.low, c.candidate), c.expected) << Narrow(c.low);
  }
  EXPECT_TRUE(rules.TypedCommonerThan(u"wich", u"which", 0.15));
  EXPECT_FALSE(rules.TypedCommonerThan(u"wich", u"which", 0.3));
  EXPECT_FALSE(rules.TypedCommonerThan(u"abc", u"which", 0.0));
  EXPECT_FALSE(rules.TypedCommonerThan(u"wxyz", u"which", 0.0));
}

TEST(CountsRulesTest, WordFrequencyFallsBackToLearnedWords) {
  TestDictionaries lists;
  lists.words = "house 500\n";
  TestEngine fixture(lists);
  CorrectionEngine& engine = fixture.Engine();
  EXPECT_EQ(engine.WordFrequency(u"house"), 500u);
  EXPECT_EQ(engine.WordFrequency(u"tesselin"), 0u);
  engine.InstallLearnedWords({{u"tesselin", 2}});
  EXPECT_EQ(engine.WordFrequency(u"tesselin"), 10000u);
  EXPECT_EQ(engine.WordFrequency(u"house"), 500u);
}

}  // namespace
}  // namespace tesselin
