#include "engine/MisspellingSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"
#include "engine/Lexicon.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }

struct DistanceCase {
  const char* typed;
  const char* key;
  SpellingLanguage language;
  float distance;
  // The same from the key's side: most misspellings go both ways.
  bool bothWays = true;
};

// What each kind of misspelling costs: sound-alike spellings and repeated
// or dropped letters little, unrelated letters much.
TEST(MisspellingDistanceTest, CostsOfEachKindOfMisspelling) {
  constexpr auto en = SpellingLanguage::English;
  constexpr auto de = SpellingLanguage::German;
  const DistanceCase cases[] = {
      {"house", "house", en, 0.0f},
      {"adress", "address", en, 0.3f},          // a doubled letter missed
      {"untill", "until", en, 0.3f},            // a letter doubled
      {"fonetic", "phonetic", en, 0.4f},        // f for ph
      {"seperate", "separate", en, 0.5f},       // one vowel for another
      {"wich", "which", en, 0.4f},              // a silent h left out
      {"boardcast", "broadcast", en, 0.6f},     // a letter moved over two
      {"recieve", "receive", en, 0.4f},         // two letters swapped
      {"docucument", "document", en, 0.5f, false},  // a part typed twice
      {"document", "docucument", en, 1.6f, false},  // ... but not left out
      {"raquet", "racket", en, 1.5f},           // qu for ck: no respelling, two edits
      {"hozse", "house", en, 1.0f},             // an unrelated letter
      {"abialble", "available", en, 2.0f},
      {"strasse", "stra\u00DFe", de, 0.2f},     // ss for ß
      {"stadt", "statt", de, 0.3f},             // dt for tt
      {"totschlag", "todschlag", de, 0.5f},
      {"widerholen", "wiederholen", de, 0.3f},  // i for ie
      {"rauh", "rau", de, 0.3f},                // h after a vowel
      {"plazieren", "platzieren", de, 0.4f},    // z for tz
      {"moeglich", "m\u00F6glich", de, 0.3f},   // oe for ö
      {"endern", "\u00E4ndern", de, 0.3f},      // e for ä
      {"wiedersprechen", "widersprechen", de, 0.3f},
      {"rauh", "rau", en, 0.4f},                // English h is silent, not lengthening
  };
  for (const DistanceCase& c : cases) {
    const std::u16string typed = DecodeUtf8(c.typed), key = DecodeUtf8(c.key);
    EXPECT_NEAR(MisspellingDistance(typed, key, c.language, 5.0f), c.distance, 1e-5) << c.typed << " " << c.key;
    if (c.bothWays) {
      EXPECT_NEAR(MisspellingDistance(key, typed, c.language, 5.0f), c.distance, 1e-5) << c.key << " " << c.typed;
    }
  }
}

TEST(MisspellingDistanceTest, BeyondTheLimitOrTheBand) {
  constexpr auto en = SpellingLanguage::English;
  // Far beyond a small limit: the matrix stops early with a value above it.
  EXPECT_GT(MisspellingDistance(u"qqqqqqqqqq", u"mmmmmmmmmm", en, 1.0f), 1.0f);
  // Lengths five apart are outside the band; words over 31 letters beyond reach.
  EXPECT_GT(MisspellingDistance(u"abc", u"abcdefghi", en, 100.0f), 100.0f);
  EXPECT_GT(MisspellingDistance(std::u16string(32, u'a'), std::u16string(32, u'a'), en, 100.0f), 100.0f);
  // Within the limit the early stop never cuts a cheap path short.
  EXPECT_NEAR(MisspellingDistance(u"abialble", u"available", en, 2.0f), 2.0f, 1e-5);
}

// The confidence rule, at each of its edges.
TEST(MisspellingConfidenceTest, AppliedOnlyWhenNearClearlyAheadAndCommon) {
  MisspellingConfidence sure;
  sure.distance = kMostAppliedDistance;
  sure.margin = kLeastAppliedMargin;
  sure.replacementCount = kLeastAppliedCount;
  sure.firstLetterKept = true;
  EXPECT_TRUE(AppliesByItself(sure));
  MisspellingConfidence alone = sure;
  alone.margin = MisspellingConfidence::kNoRunnerUp;
  EXPECT_TRUE(AppliesByItself(alone));

  MisspellingConfidence c = sure;
  c.distance = kMostAppliedDistance + 0.01f;
  EXPECT_FALSE(AppliesByItself(c)) << "too far";
  c = sure;
  c.margin = kLeastAppliedMargin - 0.01;
  EXPECT_FALSE(AppliesByItself(c)) << "a runner-up too close";
  c = sure;
  c.replacementCount = kLeastAppliedCount - 1;
  EXPECT_FALSE(AppliesByItself(c)) << "a rare answer";
  c = sure;
  c.typedCounts = 1.0f;
  EXPECT_FALSE(AppliesByItself(c)) << "the typed word is seen in real text";
  c = sure;
  c.capitalMidSentence = true;
  EXPECT_FALSE(AppliesByItself(c)) << "a capital mid-sentence may be a name";
  c = sure;
  c.firstLetterKept = false;
  EXPECT_FALSE(AppliesByItself(c)) << "another first letter";
  c = sure;
  c.writtenWithoutUmlauts = true;
  EXPECT_FALSE(AppliesByItself(c)) << "German written without umlauts";
}

TEST(MisspellingConfidenceTest, GermanWrittenWithoutUmlauts) {
  const struct {
    const char* typed;
    const char* answer;
    bool without;
  } cases[] = {
      {"moeglich", "m\u00F6glich", true},      {"strasse", "stra\u00DFe", true},
      {"dermaassen", "derma\u00DFen", true},   {"gruen", "gr\u00FCn", true},
      {"vohlkomen", "vollkommen", false},       // no umlaut in the answer
      {"abla\u00DFhandel", "ablasshandel", false},
      {"m\u00F6glih", "m\u00F6glich", false},  // typed with umlauts: none left out
      {"mglich", "m\u00F6glich", false},        // no written-out form in the typed word
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrittenWithoutUmlauts(DecodeUtf8(c.typed), DecodeUtf8(c.answer)), c.without) << c.typed;
  }
}

// An English engine whose typo search cannot reach these misspellings.
TestDictionaries EnglishLists() {
  TestDictionaries lists;
  lists.words =
      "available 260000\namiable 3000\nacquaintance 4800\nathletic 60000\nathletics 9000\nbroadcasts 27000\n"
      "broadcast 100000\nadditionally 6400\nphonetic 2000\nphonetics 900\ndocument 200000\ndocuments 90000\n"
      "definitely 90000\ndefinite 20000\nbusiness 260000\nbusinesses 56000\nbossiness 40\n"
      "the 25000000\nand 12000000\nin 9000000\nwas 4000000\nhe 3000000\n"
      "strudel 300\nunicorn 2000\nzeitgeist 900\n";
  lists.names = "Kowalski 500\nBerlin 9000\n";
  // Words of real text the lists lack.
  lists.counts = {{"zeitgeistig", 40}, {"unicornish", 30}, {"the", 1e7}};
  return lists;
}

struct DecideCase {
  const char* context;
  const char* suggestion;  // "" = nothing offered
  bool replace;
  bool documentStart = false;
};

// Each case is one the typo search has no answer for; the second search's
// answer is offered, and applied only where the confidence rule says so.
void ExpectDecisions(CorrectionEngine& engine, const std::vector<DecideCase>& cases) {
  for (const DecideCase& c : cases) {
    const std::u16string context = DecodeUtf8(c.context);
    engine.SetMisspellingSearch(false);
    EXPECT_EQ(Narrow(engine.Decide(context, c.documentStart).suggestion), "") << c.context;
    engine.SetMisspellingSearch(true);
    const Decision d = engine.Decide(context, c.documentStart);
    EXPECT_EQ(Narrow(d.suggestion), c.suggestion) << c.context;
    EXPECT_EQ(d.replace, c.replace) << c.context;
  }
}

TEST(MisspellingDecideTest, EnglishMisspellingsItFixes) {
  TestEngine fixture(EnglishLists());
  ASSERT_TRUE(fixture.Loaded());
  ExpectDecisions(fixture.Engine(), {
                                        // Near, common and well ahead of any other word: applied.
                                        {"he was athetlic", "athletic", true},
                                        {"the docucument", "document", true},
                                        {"in addititionally", "additionally", true},
                                        {"Athetlic", "Athletic", true, true},
                                        // Offered only: a close runner-up (broadcast), another first
                                        // letter, too far.
                                        {"the boardcasts", "broadcasts", false},
                                        {"the fonetic", "phonetic", false},
                                        {"the acquantaince", "acquaintance", false},
                                    });
  // The runner-up is the second choice.
  EXPECT_EQ(Narrow(fixture.Engine().Decide(u"the boardcasts", false).alternative), "broadcast");
}

TEST(MisspellingDecideTest, EnglishWordsItLeavesAlone) {
  TestEngine fixture(EnglishLists());
  ASSERT_TRUE(fixture.Loaded());
  ExpectDecisions(fixture.Engine(), {
                                        // Listed words, rare or not, and listed names: not searched.
                                        {"the strudel", "", false},
                                        {"the athletics", "", false},
                                        {"met Kowalski", "", false},
                                        // A capital mid-sentence may be a name: offered, not applied.
                                        {"met Athetlic", "Athletic", false},
                                        // Words of real text the lists lack are meant as typed.
                                        {"was zeitgeistig", "zeitgeist", false},
                                        {"was unicornish", "unicorn", false},
                                        // Capitals are acronyms, three letters a slip at most.
                                        {"the ATHETLIC", "", false},
                                        {"the bsn", "", false},
                                    });
}

// Where the typo search answers, the decision is the same with or without
// the second search.
TEST(MisspellingDecideTest, TypoSearchAnswersStayAsTheyWere) {
  TestEngine fixture(EnglishLists());
  ASSERT_TRUE(fixture.Loaded());
  CorrectionEngine& engine = fixture.Engine();
  for (const char* context : {"the documnet", "was avialable", "the athletci", "he busness", "Teh", "the bussines"}) {
    const std::u16string text = DecodeUtf8(context);
    ASSERT_TRUE(engine.BestCandidate(text.substr(text.rfind(u' ') + 1)).present) << context;
    engine.SetMisspellingSearch(false);
    const Decision before = engine.Decide(text, false);
    engine.SetMisspellingSearch(true);
    const Decision after = engine.Decide(text, false);
    EXPECT_EQ(Narrow(after.suggestion), Narrow(before.suggestion)) << context;
    EXPECT_EQ(Narrow(after.alternative), Narrow(before.alternative)) << context;
    EXPECT_EQ(after.replace, before.replace) << context;
  }
}

TestDictionaries GermanLists() {
  TestDictionaries lists;
  lists.words =
      "Reißverschluss 50\nReißverschlüsse 50\nAblasshandel 50\nPhilosophie 9000\nPhilosoph 3000\n"
      "Rhythmus 8000\nwahrscheinlich 90000\nMaschine 30000\nMaschinen 20000\nStadt 200000\nstatt 300000\n"
      "möglich 240000\nmögliche 60000\nMöglichkeiten 47000\nder 9000000\ndie 9000000\nein 5000000\nist 5000000\n"
      "gehört 400000\nhat 3000000\nmissverstehen 9000\n"
      "Brot 5000\nBrote 900\n";
  lists.names = "Schröder 4000\n";
  // A counts table makes the typo search drop rare answers two slips away.
  lists.counts = {{"der", 1e7}, {"brotig", 50}};
  lists.englishCounts = {{"broadcast", 50000}};
  return lists;
}

TestDictionaries PartnerLists() {
  TestDictionaries lists;
  lists.words = "broadcast 100000\nthe 25000000\nphilosophy 50000\n";
  return lists;
}

class GermanMisspellingTest : public ::testing::Test {
 protected:
  GermanMisspellingTest() { german_.Engine().SetPartner(&english_.Engine().MainLexicon(), 1000); }
  TestEngine english_{PartnerLists()};
  TestEngine german_{GermanLists(), u"de_DE"};
};

TEST_F(GermanMisspellingTest, GermanMisspellingsItFixes) {
  ASSERT_TRUE(german_.Loaded());
  ExpectDecisions(german_.Engine(), {
                                        // The old ß and a dropped e: near and common, applied.
                                        {"ist mißverstehn", "missverstehen", true},
                                        // Written without umlauts: offered.
                                        {"hat gehoert", "gehört", false},
                                        // Old spellings with ß of a rare word (the typo search
                                        // drops it as too rare two slips away): offered.
                                        {"ein Reißverschluß", "Reißverschluss", false},
                                        {"der Ablaßhandel", "Ablasshandel", false},
                                        // f for ph, twice: another first letter.
                                        {"die Filosofie", "Philosophie", false},
                                        // A close runner-up (mögliche).
                                        {"ist moeglich", "möglich", false},
                                        // Nouns are offered: names are capitalised too.
                                        {"die Moeglichkeiten", "Möglichkeiten", false},
                                    });
}

TEST_F(GermanMisspellingTest, GermanWordsItLeavesAlone) {
  ASSERT_TRUE(german_.Loaded());
  ExpectDecisions(german_.Engine(), {
                                        // Listed words and names: not searched.
                                        {"ein Brote", "", false},
                                        {"der Schröder", "", false},
                                        // A word of real text the lists lack: offered, not applied.
                                        {"die brotig", "Brote", false},
                                        // Words of the partner language, correct or misspelt there
                                        // (philosophy is one English slip from Philosoph).
                                        {"der philosophy", "", false},
                                        {"die broadcast", "", false},
                                    });
}

// Random lexicons of words that share their starts, and random misspellings
// of their words: the search through the indexes finds exactly what
// scanning every entry by the same rules finds.
Lexicon RandomLexicon(std::mt19937& random, SpellingLanguage language, std::vector<std::u16string>& words) {
  const std::u16string letters = language == SpellingLanguage::German ? u"aeiosntrlchkmpfdubßäöüz" : u"aeiosntrlchkmpfdubgyvwx";
  const std::u16string starts[] = {u"st", u"sch", u"ab", u"con", u"pre", u"ph", u"kn", u"fl", u"a", u"e", u"in"};
  static constexpr uint32_t kCounts[] = {1, 40, 50, 100, 999, 1000, 5000, 60000, 2000000};
  std::u16string text;
  for (int i = 0; i < 3000; ++i) {
    std::u16string word = starts[random() % std::size(starts)];
    const size_t length = 3 + random() % 10;
    while (word.size() < length) word += letters[random() % letters.size()];
    if (random() % 50 == 0) word += u"'s";
    words.push_back(word);
    text += word + u" ";
    for (char ch : std::to_string(kCounts[random() % std::size(kCounts)])) text += static_cast<char16_t>(ch);
    text += u"\n";
  }
  Lexicon lexicon;
  lexicon.Build(text);
  return lexicon;
}

std::u16string Misspell(std::u16string word, std::mt19937& random) {
  const std::pair<std::u16string_view, std::u16string_view> respellings[] = {
      {u"ss", u"\u00DF"}, {u"ph", u"f"}, {u"ie", u"i"}, {u"\u00E4", u"ae"}, {u"ck", u"k"}, {u"tz", u"z"}};
  const int edits = 1 + static_cast<int>(random() % 3);
  for (int e = 0; e < edits && word.size() > 2; ++e) {
    const size_t at = 1 + random() % (word.size() - 1);
    switch (random() % 7) {
      case 0: word.insert(at, 1, word[at - 1]); break;  // doubled
      case 1: word.erase(at, 1); break;                  // dropped
      case 2: word[at] = u"aeiou"[random() % 5]; break;  // a vowel
      case 3:
        if (at + 2 < word.size()) std::swap(word[at], word[at + 2]);
        break;
      case 4: word.insert(at, word.substr(at - 1, std::min<size_t>(2, word.size() - at + 1))); break;
      case 5: {
        const auto& [from, to] = respellings[random() % std::size(respellings)];
        const size_t found = word.find(from);
        if (found != std::u16string::npos) word.replace(found, from.size(), to);
        break;
      }
      default: word[at] = static_cast<char16_t>(u'a' + random() % 26); break;
    }
  }
  return word;
}

TEST(MisspellingSearchTest, IndexedSearchFindsWhatScanningEveryEntryFinds) {
  for (const SpellingLanguage language : {SpellingLanguage::English, SpellingLanguage::German}) {
    std::mt19937 random(language == SpellingLanguage::German ? 29 : 17);
    std::vector<std::u16string> words;
    const Lexicon lexicon = RandomLexicon(random, language, words);
    const MisspellingSearch search(lexicon, language);
    int found = 0, withRunnerUp = 0;
    for (int i = 0; i < 1500; ++i) {
      const std::u16string typed = ToLower(Misspell(words[random() % words.size()], random));
      const MisspellingAnswer expected = search.FindByScanningAll(typed);
      const MisspellingAnswer actual = search.Find(typed);
      const std::string label = Narrow(typed);
      ASSERT_EQ(actual.present, expected.present) << label;
      EXPECT_EQ(Narrow(actual.key), Narrow(expected.key)) << label;
      EXPECT_EQ(actual.distance, expected.distance) << label;
      EXPECT_EQ(actual.score, expected.score) << label;
      ASSERT_EQ(actual.runnerUp, expected.runnerUp) << label;
      EXPECT_EQ(Narrow(actual.runnerUpKey), Narrow(expected.runnerUpKey)) << label;
      EXPECT_EQ(actual.runnerUpScore, expected.runnerUpScore) << label;
      found += expected.present;
      withRunnerUp += expected.runnerUp;
    }
    // The fixture reaches the search's paths: answers, and close runners-up.
    EXPECT_GT(found, 600);
    EXPECT_GT(withRunnerUp, 200);
  }
}

TEST(MisspellingSearchTest, NothingForShortListedOrForeignWords) {
  Lexicon lexicon;
  lexicon.Build(u"house 500\nhouses 300\nm\u00FCller 40\n");
  const MisspellingSearch search(lexicon, SpellingLanguage::English);
  EXPECT_TRUE(search.Find(u"howse").present);
  EXPECT_FALSE(search.Find(u"hos").present);     // shorter than four letters
  EXPECT_FALSE(search.Find(u"house").present);   // a listed word
  EXPECT_FALSE(search.Find(u"hou5e").present);   // not all letters
  EXPECT_FALSE(search.Find(std::u16string(32, u'h')).present);
  EXPECT_FALSE(search.Find(u"zzzzzz").present);  // nothing near
}

}  // namespace
}  // namespace tesselin
