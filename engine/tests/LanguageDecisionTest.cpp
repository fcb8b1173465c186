#include "engine/LanguageDecision.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Utf8.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }

// Two small languages whose common words are one key apart: English "word",
// German "wird" (o and i are neighbours).
TestDictionaries EnglishLists() {
  TestDictionaries lists;
  lists.words = "the 5000000\nhouse 80000\nwater 60000\nword 50000\nParis 40000\n";
  lists.names = "Berlin 5000\n";
  lists.contractions = "dont don't\n";
  lists.abbreviations = "etc\n";
  return lists;
}

TestDictionaries GermanLists() {
  TestDictionaries lists;
  lists.words = "der 5000000\nund 3000000\nhaus 80000\nwird 50000\nparis 900\n";
  lists.names = "Berlin 5000\n";
  lists.contractions = "da\xc3\x9f dass\n";
  lists.abbreviations = "usw\n";
  return lists;
}

class LanguageDecisionTest : public ::testing::Test {
 protected:
  LanguageDecision Decide(std::u16string_view context, bool selectedIsGerman) const {
    return DecideInChosenLanguage({chooser_, english_.Engine(), german_.Engine()}, context,
                                  /*reachesDocumentStart=*/false, selectedIsGerman, {}, /*includeCurrent=*/true);
  }

  TestEngine english_{EnglishLists(), u"en_US"};
  TestEngine german_{GermanLists(), u"de_DE"};
  LanguageChooser chooser_{&english_.Engine().MainLexicon(), &german_.Engine().MainLexicon()};
};

TEST_F(LanguageDecisionTest, FixtureEnginesCorrectEachOthersWords) {
  ASSERT_TRUE(english_.Loaded());
  ASSERT_TRUE(german_.Loaded());
  // Without the guard, each engine takes the other language's word as a typo.
  EXPECT_EQ(Narrow(english_.Engine().Decide(u"x wird", false).suggestion), "word");
  EXPECT_TRUE(english_.Engine().Decide(u"x wird", false).replace);
  EXPECT_EQ(Narrow(german_.Engine().Decide(u"x word", false).suggestion), "wird");
  EXPECT_TRUE(german_.Engine().Decide(u"x word", false).replace);
}

TEST_F(LanguageDecisionTest, TheSelectedLanguageKeepsItsWordsAndTheChooserSwitchesForTheRest) {
  struct Case {
    const char16_t* context;
    bool selectedIsGerman;
    Language language;           // the engine that decided
    const char* suggestion;      // as applied, when `replace`
    bool replace;
  };
  const Case cases[] = {
      // English words switch a German user's chooser; the German "wird" stays.
      {u"the house water wird", true, Language::German, "", false},
      // ...and the same for an English user among German words.
      {u"der und haus word", false, Language::English, "", false},
      // A typo that the selected language does not know is still the chosen one's.
      {u"the house water teh", true, Language::English, "the", true},
      // A change of casing only is not a replacement by another word.
      {u"the house water paris", true, Language::English, "Paris", true},
      // Without a switch the selected engine decides, as always.
      {u"der und haus word", true, Language::German, "wird", true},
      {u"the house water wird", false, Language::English, "word", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.context));
    const LanguageDecision d = Decide(c.context, c.selectedIsGerman);
    EXPECT_EQ(d.language, c.language);
    EXPECT_EQ(d.decision.replace, c.replace);
    if (c.replace) {
      EXPECT_EQ(Narrow(d.decision.suggestion), c.suggestion);
    }
    const CorrectionEngine& decided = c.language == Language::German ? german_.Engine() : english_.Engine();
    EXPECT_EQ(d.decision, decided.Decide(c.context, false));
  }
}

}  // namespace
}  // namespace tesselin
