#include "engine/CorrectionEngine.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }

TestDictionaries EnglishLists() {
  TestDictionaries lists;
  lists.words =
      "the 5000000\nThe 10000\nhouse 80000\nhousehold 900\nworld 60000\nhello 30000\nexample 20000\n"
      "don't 50000\nit's 40000\nis 900000\nsee 70000\nzeppelin 150\nzeppelins 20\nblimp 250\nblimpish 260\n"
      "done 40000\nyes 30000\ncats 9000\ncat 9000\n";
  lists.names = "Berlin 5000\nParis 3000\n";
  lists.contractions = "dont don't\nim I'm\n";
  lists.abbreviations = "etc\n";
  lists.counts = {{"the", 5000000}, {"house", 80000}, {"world", 60000}, {"hello", 30000}};
  return lists;
}

// The fields of a Decision in a form that prints readably on failure.
struct Expected {
  std::u16string context;
  bool documentStart;
  std::u16string word;
  std::u16string suggestion;
  bool replace;
  std::u16string alternative;
  bool replaceIgnoringSentenceStart;
  bool isCompletion;
};

class DecideTest : public ::testing::Test {
 protected:
  DecideTest() : fixture_(EnglishLists()) {}

  void Check(const Expected& e) const {
    const Decision d = fixture_.Engine().Decide(e.context, e.documentStart);
    const std::string label = Narrow(e.context);
    EXPECT_EQ(Narrow(d.word), Narrow(e.word)) << label;
    EXPECT_EQ(Narrow(d.suggestion), Narrow(e.suggestion)) << label;
    EXPECT_EQ(d.replace, e.replace) << label;
    EXPECT_EQ(Narrow(d.alternative), Narrow(e.alternative)) << label;
    EXPECT_EQ(d.replaceIgnoringSentenceStart, e.replaceIgnoringSentenceStart) << label;
    EXPECT_EQ(d.isCompletion, e.isCompletion) << label;
    EXPECT_EQ(d.start, e.context.size() - e.word.size()) << label;
  }

  TestEngine fixture_;
};

TEST_F(DecideTest, FindsTheWordBeforeTheCaret) {
  ASSERT_TRUE(fixture_.Loaded());
  const Decision afterSpace = fixture_.Engine().Decide(u"the ", false);
  EXPECT_TRUE(afterSpace.word.empty());
  EXPECT_EQ(afterSpace.start, 4u);
  const Decision afterMark = fixture_.Engine().Decide(u"the house,", false);
  EXPECT_TRUE(afterMark.word.empty());
  EXPECT_EQ(afterMark.start, 10u);
  for (std::u16string_view context : {u"see abc123", u"see 2024", u"see 3rd"}) {
    const Decision d = fixture_.Engine().Decide(context, false);
    EXPECT_TRUE(d.word.empty()) << Narrow(context);
    EXPECT_FALSE(d.replace) << Narrow(context);
  }
  EXPECT_EQ(fixture_.Engine().Decide(u"see don't", false).word, u"don't");
  EXPECT_EQ(fixture_.Engine().Decide(u"see it\u2019s", false).word, u"it\u2019s");
  EXPECT_EQ(fixture_.Engine().Decide(u"see 'house", false).word, u"house");
}

TEST_F(DecideTest, CorrectsTyposCasingAndContractions) {
  const Expected cases[] = {
      // A swapped pair.
      {u"see teh", false, u"teh", u"the", true, u"", true, false},
      // Two capitals on a known word.
      {u"see THe", false, u"THe", u"The", true, u"", true, false},
      // A typed all-capitals typo keeps its capitals.
      {u"see HOUES", false, u"HOUES", u"HOUSE", true, u"", true, false},
      // A known word in capitals is left as typed; the completion stays second choice.
      {u"see HOUSE", false, u"HOUSE", u"", false, u"HOUSEHOLD", false, false},
      // Two leading capitals on an unknown word: the capitalised form.
      {u"see TEsselin", false, u"TEsselin", u"Tesselin", true, u"", true, false},
      // A listed name gets its capital.
      {u"see berlin", false, u"berlin", u"Berlin", true, u"", true, false},
      // A contraction key, straight and curly.
      {u"see dont", false, u"dont", u"don't", true, u"", true, false},
      {u"see dpn\u2019t", false, u"dpn\u2019t", u"don\u2019t", true, u"", true, false},
      // A correct word is left alone; its completion is only offered.
      {u"see house", false, u"house", u"household", false, u"", false, true},
      {u"see world", false, u"world", u"", false, u"", false, false},
  };
  for (const Expected& e : cases) Check(e);
}

TEST_F(DecideTest, SentenceStartCapitalises) {
  const Expected cases[] = {
      {u"Done. hello", false, u"hello", u"Hello", true, u"", false, false},
      {u"hello", true, u"hello", u"Hello", true, u"", false, false},
      {u"hello", false, u"hello", u"", false, u"", false, false},
      {u"Done. teh", false, u"teh", u"The", true, u"", true, false},
      {u"Yes. don\u2019t", false, u"don\u2019t", u"Don\u2019t", true, u"", false, false},
      {u"Ask etc. hello", false, u"hello", u"", false, u"", false, false},
  };
  for (const Expected& e : cases) Check(e);
}

TEST_F(DecideTest, AddressesAndAcronymPluralsAreLeftAlone) {
  const Expected cases[] = {
      {u"see example.cmo", false, u"cmo", u"", false, u"", false, false},
      {u"mail me@hoise", false, u"hoise", u"", false, u"", false, false},
      {u"see a/hoise", false, u"hoise", u"", false, u"", false, false},
      {u"see URLs", false, u"URLs", u"", false, u"", false, false},
      // After a space the same word is corrected.
      {u"see , hoise", false, u"hoise", u"house", true, u"", true, false},
  };
  for (const Expected& e : cases) Check(e);
}

TEST_F(DecideTest, RareCompletionsAreOfferedNotApplied) {
  const Expected cases[] = {
      // zeppelin (150) is below the 200 a four-letter word needs.
      {u"see zepp", false, u"zepp", u"zeppelin", false, u"zeppelins", false, true},
      // blimp (250) is enough; it comes before the commoner blimpish (260)
      // because it is the shorter word with at least 0.6 of its count.
      {u"see blim", false, u"blim", u"blimp", true, u"blimpish", true, true},
  };
  for (const Expected& e : cases) Check(e);
}

TEST(LoadLanguageTest, RequiredAndOptionalFiles) {
  TestDictionaries lists = EnglishLists();
  const TestEngine complete(lists);
  EXPECT_TRUE(complete.Loaded());
  EXPECT_TRUE(complete.Engine().MainLexicon().Contains(u"house"));
  EXPECT_FALSE(complete.Engine().UsesGermanRules());

  // Optional files absent (no noun markers, s-stems or counts): still loaded.
  lists.counts.clear();
  EXPECT_TRUE(TestEngine(lists).Loaded());

  // A required file that is missing makes the load fail, but what opened stays.
  TestFolder folder;
  folder.Write("en_US.txt", "house 10\n");
  folder.Write("en_US_names.txt", "Berlin 10\n");
  folder.Write("en_US_contractions.txt", "dont don't\n");
  std::u16string path = folder.Path().u16string();
  path += static_cast<char16_t>(std::filesystem::path::preferred_separator);
  CorrectionEngine engine;
  EXPECT_FALSE(engine.LoadLanguage(path, u"en_US"));
  EXPECT_TRUE(engine.MainLexicon().Contains(u"house"));
  EXPECT_EQ(engine.Decide(u"see dont", false).suggestion, u"don't");

  CorrectionEngine german;
  EXPECT_FALSE(german.LoadLanguage(path, u"de_DE"));
  EXPECT_TRUE(german.UsesGermanRules());
}

TEST(DecideNamesTest, NameWinsOverBestOnlyByCloserSimilarityUnlessBestIsDropped) {
  TestDictionaries lists;
  lists.words = "pariz 500\nthe 5000000\n";
  lists.names = "Parim 900\n";
  // parix is common enough in running text to drop pariz (one near key
  // away) for its counts, but not Parim, which is far commoner.
  lists.counts = {{"parix", 100}, {"pariz", 500}, {"parim", 100000}, {"the", 5000000}};
  TestEngine fixture(lists);
  ASSERT_TRUE(fixture.Loaded());
  const CorrectionEngine& engine = fixture.Engine();
  // Best (one near key) is closer than the name (one far key): best stays.
  const Decision closer = engine.Decide(u"the paeiz", false);
  EXPECT_EQ(Narrow(closer.suggestion), "pariz");
  EXPECT_TRUE(closer.replace);
  // The counts drop best: the less similar name is what is left.
  const Decision dropped = engine.Decide(u"the parix", false);
  EXPECT_EQ(Narrow(dropped.suggestion), "Parim");
  EXPECT_TRUE(dropped.replace);
}

// An English word in German text drops best and the names with it; the
// name that the counts would have dropped still counts as a drop for the
// capital of a noun.
TEST(DecideNamesTest, DroppedNameStillCapitalisesANounAfterAnEnglishWord) {
  TestDictionaries englishLists;
  englishLists.words = "the 100\n";
  TestDictionaries germanLists;
  germanLists.words = "mission 500\n";
  germanLists.names = "Misiona 900\n";
  germanLists.counts = {{"mission", 100000}, {"mision", 100}};
  germanLists.englishCounts = {{"mision", 200000}};
  TestEngine english(englishLists);
  TestEngine german(germanLists, u"de_DE");
  ASSERT_TRUE(german.Loaded());
  german.Engine().SetPartner(&english.Engine().MainLexicon(), 1000);
  const Decision decision = german.Engine().Decide(u"die mision", false);
  EXPECT_EQ(Narrow(decision.suggestion), "Mision");
  EXPECT_TRUE(decision.replace);
}

TEST(SetKeyboardTest, ReachesEveryTypoModel) {
  TestDictionaries lists;
  lists.words = "the 5000000\n";
  lists.names = "Zara 500\n";
  TestEngine fixture(lists);
  CorrectionEngine& engine = fixture.Engine();
  EXPECT_FALSE(engine.BestCandidate(u"zhe").present);
  EXPECT_EQ(engine.Decide(u"see tara", false).suggestion, u"");
  engine.SetKeyboard(KeyboardNeighbours(u"qwertzuiop\u00FC", u"asdfghjkl\u00F6\u00E4", u"yxcvbnm"));
  EXPECT_EQ(engine.BestCandidate(u"zhe").word, u"the");
  // The names model: t is a neighbour of z only on the new layout.
  EXPECT_EQ(engine.Decide(u"see tara", false).suggestion, u"Zara");
}

}  // namespace
}  // namespace tesselin
