#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"
#include "engine/GermanRules.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

// English counts-table values, the German engine's partner evidence.
const std::vector<std::pair<std::string, double>> kEnglishCounts = {
    {"mail", 1024},   {"test", 1024},  {"form", 1024},    {"cat", 1024},
    {"download", 4096}, {"stream", 512}, {"update", 256}, {"updated", 2048},
    {"change", 64},   {"timeline", 128}, {"stress", 1024}};

TestDictionaries EnglishLists() {
  TestDictionaries lists;
  lists.words =
      "rat 10\narm 10\noof 10\ncat 10\nmail 500\ntest 100\nform 100\nin 100000\nan 100000\n"
      "download 10\nstream 5\nupdate 5\nupdated 5\nchange 5\ntimeline 5\nstress 5\n";
  lists.counts = kEnglishCounts;
  return lists;
}

TestDictionaries GermanLists() {
  TestDictionaries lists;
  lists.words =
      // inflection
      "Zeitung 20\nFreiheiten 15\nWohnung 9\nzieren 10\npoliert 12\nmachen 100\ngemacht 5\n"
      "lachen 99\ngelacht 5\nsagen 100\nverstehen 10\ngehen 1000\nVater 20\nMutter 19\nGenus 30\nschnell 50\n"
      // compounds
      "Hand 100\nBuch 100\nSchule 100\nTisch 100\nschreiben 50\nlese 60\nlesen 60\ngelben 50\n"
      "Arbeit 100\nZimmer 100\nFisch 49\n"
      // partner checks
      "art 300\nram 299\noof 300\ngift 5\ngiftig 300\ne-mail 5000\nbei 5000\nbeide 300\n"
      "ob 10\noben 500\num 11\numso 500\nfern 10\nfernseher 3000\nfest 10\nfestival 2999\n"
      "See 5\nsee 5\nseeufer 2000\nin 1000\ninnen 300000\nan 999\nandere 299700\nRuf 10\nrufen 500\n"
      "Mal 1000\nMaul 2000\nMehl 1000000\nMilch 2000000\ntesten 4000\nfrom 3000\nDownloadern 819\n"
      "Downloaderin 820\n";
  lists.counts = {{"mal", 512}};
  lists.englishCounts = kEnglishCounts;
  return lists;
}

// Both engines as the text service sets them up: German with the English partner.
class GermanRulesTest : public ::testing::Test {
 protected:
  GermanRulesTest() { germanFiles_.Engine().SetPartner(&englishFiles_.Engine().MainLexicon(), 1000); }

  TestEngine englishFiles_{EnglishLists()};
  TestEngine germanFiles_{GermanLists(), u"de_DE"};
  const CorrectionEngine& english_ = englishFiles_.Engine();
  const CorrectionEngine& german_ = germanFiles_.Engine();
  // Built when asked for, so that they see the partner set above.
  GermanRules Rules() const { return GermanRules(german_.Lists()); }
};

TEST_F(GermanRulesTest, InflectionAnalysis) {
  struct Case {
    std::u16string low;
    size_t stemLength;
    bool noun;
    bool strong;
  };
  const Case cases[] = {
      {u"zeitungen", 4, true, true},     // plural of a listed singular
      {u"freiheit", 4, true, true},      // singular of a listed plural
      {u"wohnungen", 0, false, false},   // singular known only 9 times
      {u"zierte", 4, false, true},       // -ier verb, infinitive listed 10 times
      {u"polierst", 6, false, true},     // -ier verb found through its t form
      {u"mache", 4, false, true},        // weak verb with a listed participle
      {u"sage", 0, false, false},        // no participle or past form listed
      {u"lache", 0, false, false},       // infinitive known only 99 times
      {u"verstehende", 7, false, true},  // long word, verb listed 10 times
      {u"gehende", 0, false, false},     // too short for the long-word rule
      {u"vaters", 5, true, false},       // genitive of a capitalised noun
      {u"mutters", 0, false, false},     // noun known only 19 times
      {u"genuss", 0, false, false},      // ends with a double s
      {u"schnells", 0, false, false},    // the stem is not written capitalised
      {u"haus", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    const GermanInflectionResult result = Rules().GermanInflection(c.low);
    EXPECT_EQ(result.stemLength, c.stemLength);
    EXPECT_EQ(result.noun, c.noun);
    EXPECT_EQ(result.strong, c.strong);
  }
}

TEST_F(GermanRulesTest, CompoundsNeedTwoPartsOfFourLetters) {
  struct Case {
    std::u16string low;
    bool compound;
  };
  const Case cases[] = {
      {u"handbuch", true},        // two nouns
      {u"handbau", false},        // shorter than 8 letters
      {u"fischbuch", false},      // head noun known only 49 times
      {u"schulbuch", true},       // head noun with its final e dropped
      {u"schreibtisch", true},    // verb stem as head
      {u"lesebuch", true},        // head ending in e whose n form is known
      {u"gelbbuch", false},       // a head beginning with "ge" is no verb stem
      {u"arbeitszimmer", true},   // linking s
      {u"handschnell", false},    // tail not written capitalised
      {u"buchhand", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    EXPECT_EQ(Rules().IsCompound(c.low), c.compound);
  }
}

TEST_F(GermanRulesTest, NounSuffixes) {
  struct Case {
    std::u16string low;
    bool noun;
  };
  const Case cases[] = {
      {u"zeitung", true},        {u"zeitungen", true}, {u"universit\u00e4t", true},
      {u"freundschaften", true}, {u"nation", true},    {u"haus", false},
      {u"ionisch", false},       {u"ung", true},       {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    EXPECT_EQ(EndsWithNounSuffix(c.low), c.noun);
  }
}

TEST_F(GermanRulesTest, BestCompletionCountSkipsTheWordItself) {
  struct Case {
    std::u16string low;
    uint32_t count;
  };
  const Case cases[] = {
      {u"gift", 300}, {u"gi", 300}, {u"bei", 300}, {u"giftig", 0}, {u"xyz", 0}, {u"ob", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    EXPECT_EQ(german_.BestCompletionCount(c.low), c.count);
  }
}

TEST_F(GermanRulesTest, SwapBeatsPartner) {
  struct Case {
    std::u16string low;
    bool beats;
  };
  const Case cases[] = {
      {u"rat", true},    // "art" 300 >= 30 x 10
      {u"arm", false},   // "ram" 299 < 30 x 10
      {u"oof", false},   // swapping the two o's changes nothing
      {u"ra", false},    // too short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    EXPECT_EQ(Rules().SwapBeatsPartner(c.low), c.beats);
  }
}

TEST_F(GermanRulesTest, CompletionBeatsPartner) {
  struct Case {
    std::u16string low;
    uint32_t partnerCount;
    bool beats;
  };
  const Case cases[] = {
      {u"gift", 10, true},   // 300 >= 30 x 10
      {u"gift", 11, false},
      {u"gift", 0, false},
      {u"g", 1, false},      // one letter
      {u"e-", 1, false},     // not all letters, although "e-mail" is common
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    EXPECT_EQ(Rules().CompletionBeatsPartner(c.low, c.partnerCount), c.beats);
  }
}

TEST_F(GermanRulesTest, RealWordCheck) {
  struct Case {
    std::u16string low;
    std::u16string typed;
    bool real;
  };
  const Case cases[] = {
      {u"ob", u"ob", true},        // 500 >= 50 x 10
      {u"um", u"um", false},       // 500 < 50 x 11
      {u"ob", u"Ob", true},        // typed capitalised, the list has only "ob"
      {u"fern", u"fern", true},    // four letters: 3000 >= 300 x 10
      {u"fest", u"fest", false},   // 2999 < 300 x 10
      {u"in", u"in", true},        // common in English: 1000 and 300 x 1000
      {u"an", u"an", false},       // common in English and known only 999 times
      {u"ruf", u"ruf", true},      // typed lower-case, listed capitalised
      {u"ruf", u"Ruf", false},     // typed as listed
      {u"see", u"see", true},      // 2000 >= 50 x 10
      {u"see", u"See", false},     // the capitalised spelling is listed too
      {u"oben", u"oben", false},   // no longer word
      {u"umso", u"umso", false},
      {u"gifti", u"gifti", false}, // five letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.typed));
    EXPECT_EQ(Rules().RealWordCheck(c.low, c.typed), c.real);
  }
}

Candidate MakeCandidate(std::u16string word, float similarity, int32_t edits) {
  return Candidate{std::move(word), similarity, edits, true};
}

TEST_F(GermanRulesTest, EnglishWordInGerman) {
  struct Case {
    const char* name;
    std::u16string low;
    Candidate candidate;
    bool kept;
  };
  const Case cases[] = {
      // English counts of "mail": 1024; German "mal": 1000 listed, 512 counted.
      {"shorter candidate", u"mail", MakeCandidate(u"Mal", 0.7f, 1), true},
      {"close same-length candidate", u"mail", MakeCandidate(u"Maul", 0.9f, 1), false},
      {"nearly far same-length candidate", u"mail", MakeCandidate(u"Maul", 0.8f, 1), false},
      {"far same-length candidate", u"mail", MakeCandidate(u"Maul", 0.75f, 1), true},
      {"two edits, 0.001 of the German count", u"mail", MakeCandidate(u"Mehl", 0.5f, 2), true},
      {"two edits, German word too common", u"mail", MakeCandidate(u"Milch", 0.5f, 2), false},
      {"candidate completes the word", u"mail", MakeCandidate(u"Mailbox", 0.6f, 2), false},
      {"German completion far commoner", u"test", MakeCandidate(u"Rest", 0.9f, 1), false},
      {"a swap gives a common German word", u"form", MakeCandidate(u"Farm", 0.9f, 1), false},
      {"three letters, one edit", u"cat", MakeCandidate(u"Cut", 0.8f, 1), false},
      {"three letters, two edits", u"cat", MakeCandidate(u"Cut", 0.5f, 2), true},
      {"no English evidence", u"zorg", MakeCandidate(u"Zorn", 0.9f, 1), false},
      // English "download" (4096) with a German ending: a fifth of it, 819.2.
      {"English stem", u"downloaden", MakeCandidate(u"Downloadern", 0.9f, 1), true},
      {"English stem, German word commoner", u"downloaden", MakeCandidate(u"Downloaderin", 0.9f, 1),
       false},
      {"not all letters", u"e-mail", MakeCandidate(u"Email", 0.8f, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rules().EnglishWordInGerman(c.low, c.candidate), c.kept);
  }
}

TEST_F(GermanRulesTest, PartnerStemCounts) {
  struct Case {
    std::u16string low;
    float counts;
  };
  const Case cases[] = {
      {u"downloaden", 4096.0f},   // "en" ending
      {u"timelinen", 128.0f},     // "n" after an English word ending in e
      {u"gestreamt", 512.0f},     // participle
      {u"ungestreamt", 512.0f},   // negated participle
      {u"geupdated", 2048.0f},    // English past form, commoner than its stem
      {u"gechanged", 64.0f},     // stem + e
      {u"stresst", 0.0f},         // the t of an s stem is no ending
      {u"gehen", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.low));
    EXPECT_NEAR(Rules().PartnerStemCounts(c.low), c.counts, c.counts * 1e-4f);
  }
}

TEST_F(GermanRulesTest, PartnerRulesAreOffForTheEnglishEngine) {
  const GermanRules englishRules(english_.Lists());
  EXPECT_FALSE(englishRules.EnglishWordInGerman(u"mail", MakeCandidate(u"Mal", 0.7f, 1)));
  EXPECT_FALSE(englishRules.RealWordCheck(u"ob", u"ob"));
  EXPECT_EQ(englishRules.PartnerStemCounts(u"downloaden"), 0.0f);
}

TEST_F(GermanRulesTest, UnlistedNounFormsAreCapitalisedNotCorrected) {
  struct Case {
    std::u16string context;
    std::u16string suggestion;
  };
  const Case cases[] = {
      {u"ein handbuch", u"Handbuch"},    // compound of two listed nouns
      {u"die zeitungen", u"Zeitungen"},  // plural of a listed noun
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.context));
    const Decision decision = german_.Decide(c.context, false);
    EXPECT_EQ(decision.suggestion, c.suggestion);
    EXPECT_TRUE(decision.replace);
  }
}

// "mail" is one keyboard slip away from the German "Maul": the English word is
// kept while English evidence outweighs the German word, and corrected otherwise.
TEST(EnglishWordInGermanTextTest, KeptOnlyWhileTheEnglishEvidenceIsStronger) {
  struct Case {
    const char* germanWords;
    std::u16string suggestion;
    bool replace;
  };
  const Case cases[] = {
      {"Maul 500\n", u"", false},
      {"Maul 2000\n", u"Maul", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.germanWords);
    TestDictionaries englishLists;
    englishLists.words = "mail 500\n";
    TestDictionaries germanLists;
    germanLists.words = c.germanWords;
    germanLists.englishCounts = {{"mail", 1024}};
    TestEngine english(englishLists);
    TestEngine german(germanLists, u"de_DE");
    german.Engine().SetPartner(&english.Engine().MainLexicon(), 1000);

    const Decision decision = german.Engine().Decide(u"die mail", false);
    EXPECT_EQ(decision.word, u"mail");
    EXPECT_EQ(decision.suggestion, c.suggestion);
    EXPECT_EQ(decision.replace, c.replace);
  }
}

}  // namespace
}  // namespace tesselin
