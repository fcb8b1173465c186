#include "engine/LanguageDecision.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }

// Two small languages whose common words are one key apart: English "word",
// German "wird" (o and i are neighbours).
TestDictionaries EnglishLists() {
  TestDictionaries lists;
  lists.words =
      "the 5000000\nare 3000000\nhouse 80000\nwater 60000\nword 50000\nParis 40000\ninch 30000\nsit 20000\n"
      "gift 50000\nso 200000\nprogram 40000\n";
  lists.names = "Berlin 5000\n";
  lists.contractions = "dont don't\nim I'm\nprogramm program\n";
  lists.abbreviations = "etc\n";
  return lists;
}

TestDictionaries GermanLists() {
  TestDictionaries lists;
  lists.words =
      "der 5000000\nund 3000000\nhaus 80000\nwird 50000\nparis 900\nim 12000000\nich 4000000\nist 3000000\n"
      "gibt 400000\nARD 20000\nhause 50\ndass 3000000\nso 1200000\nprogramm 30000\n";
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

// Without a switch the selected language's engine decides, and it does not
// put another word in place of a common word of the other language that its
// own lists do not know.
TEST_F(LanguageDecisionTest, AWordOfTheOtherLanguageIsNotReplacedByAnotherWord) {
  struct Case {
    const char16_t* context;
    bool selectedIsGerman;
    const char* suggestion;  // what the decision offers
    bool replace;
    const char* alternative;
  };
  const Case cases[] = {
      // Known only to the other language: kept, the engine's word only offered.
      {u"the house water wird", false, "word", false, ""},
      {u"der und haus word", true, "wird", false, ""},
      // Kept at a sentence start too, only capitalised.
      {u"the house water. ich", false, "Ich", true, "Inch"},
      // This language's contraction is written out after its own words, but
      // not after words of the other language (German "und im").
      {u"the house water im", false, "I'm", true, ""},
      {u"und im", false, "I'm", false, ""},
      // A word both know, a little commoner in the other language, is no
      // sign of it; nor is the start of the text.
      {u"so im", false, "I'm", true, ""},
      {u"im", false, "I'm", true, ""},
      // The list's repairs without an apostrophe are no contractions.
      {u"the house water programm", false, "program", false, ""},
      // Known to both: as the engine decides alone.
      {u"the house water paris", false, "Paris", true, ""},
      // Rare in the other language: a typo like any other...
      {u"the house water hause", false, "house", true, ""},
      // ...unless written with a capital, as nouns are there.
      {u"the house water Hause", false, "House", false, ""},
      // A typo of neither.
      {u"the house water teh", false, "the", true, ""},
      // A slip of a far commoner word of this language (sit for ist).
      {u"der und haus sit", true, "ist", true, ""},
      // The other language's acronym, typed as a word, is a typo here...
      {u"the house water ard", false, "are", true, ""},
      // ...but typed in capitals it is the acronym.
      {u"the house water ARD", false, "ARE", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.context));
    const LanguageDecision d = Decide(c.context, c.selectedIsGerman);
    const Language selected = c.selectedIsGerman ? Language::German : Language::English;
    EXPECT_EQ(d.language, selected);
    EXPECT_EQ(Narrow(d.decision.suggestion), c.suggestion);
    EXPECT_EQ(d.decision.replace, c.replace);
    EXPECT_EQ(Narrow(d.decision.alternative), c.alternative);
    // Where the typed word stays, the engine alone would have replaced it.
    const CorrectionEngine& engine = c.selectedIsGerman ? german_.Engine() : english_.Engine();
    const Decision alone = engine.Decide(c.context, false);
    if (!d.decision.replace || ToLower(d.decision.suggestion) == ToLower(d.decision.word)) {
      EXPECT_TRUE(alone.replace);
    } else {
      EXPECT_EQ(d.decision, alone);
    }
  }
}

TEST_F(LanguageDecisionTest, AWordOfTheOtherLanguageAsTyped) {
  const LanguageEngines both{chooser_, english_.Engine(), german_.Engine()};
  struct Case {
    const char16_t* word;
    Language deciding;
    bool otherLanguages;
  };
  const Case cases[] = {
      {u"Wird", Language::English, true},     // any casing
      {u"wird", Language::German, false},     // its own word
      {u"word", Language::German, true},
      {u"teh", Language::English, false},     // nobody's
      {u"hause", Language::English, false},   // too rare there
      {u"Hause", Language::English, true},    // but a capitalised entry
      {u"HAUSE", Language::English, false},   // capitals are no capitalised word
      {u"paris", Language::English, false},   // this language's too
      {u"ich's", Language::English, true},    // with an elided "es"
      {u"paris's", Language::English, false}, // an owner's s of this language's word
      {u"da\u00DF", Language::English, true},  // an older spelling there
      {u"ard", Language::English, false},     // an acronym there, typed as a word
      {u"ARD", Language::English, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.word));
    EXPECT_EQ(IsOtherLanguageWord(both, c.deciding, c.word), c.otherLanguages);
  }
}

TEST_F(LanguageDecisionTest, WithOneEngineLoadedTheOtherLanguageShieldsNothing) {
  const TestEngine empty{TestDictionaries{}, u"de_DE"};
  const LanguageChooser chooser{&english_.Engine().MainLexicon(), &empty.Engine().MainLexicon()};
  const LanguageEngines engines{chooser, english_.Engine(), empty.Engine()};
  const LanguageDecision d =
      DecideInChosenLanguage(engines, u"the house water wird", false, /*selectedIsGerman=*/false, {}, true);
  EXPECT_EQ(d.language, Language::English);
  EXPECT_EQ(Narrow(d.decision.suggestion), "word");
  EXPECT_TRUE(d.decision.replace);
  EXPECT_FALSE(IsOtherLanguageWord(engines, Language::English, u"wird"));
}

}  // namespace
}  // namespace tesselin
