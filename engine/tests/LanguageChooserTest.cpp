#include "engine/LanguageChooser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Utf8.h"
#include "engine/Lexicon.h"

namespace tesselin {
namespace {

// Both lists total 4000, so a word's evidence is ln((g + 1) / (e + 1)),
// limited to +-3.
constexpr char16_t kEnglishWords[] =
    u"the 1000\nand 800\nhouse 500\nwater 500\nin 100\nalt 1\ndon't 99\nxenglishfill 1000\n";
constexpr char16_t kGermanWords[] =
    u"der 1000\nund 800\nhaus 500\nwasser 500\nin 100\nalt 2\nstra\u00dfe 99\nxgermanfill 999\n";

class LanguageChooserTest : public ::testing::Test {
 protected:
  LanguageChooserTest() {
    english_.Build(kEnglishWords);
    german_.Build(kGermanWords);
  }

  float Score(std::u16string_view context, const RecentWords& recent = {}, bool includeCurrent = true) {
    return chooser_.LanguageScore(context, recent, includeCurrent, englishStrong_, germanStrong_);
  }

  Lexicon english_;
  Lexicon german_;
  LanguageChooser chooser_{&english_, &german_};
  int32_t englishStrong_ = -1;
  int32_t germanStrong_ = -1;
};

TEST_F(LanguageChooserTest, FixtureListsHaveEqualTotals) {
  ASSERT_EQ(english_.TotalCount(), 4000u);
  ASSERT_EQ(german_.TotalCount(), 4000u);
}

TEST_F(LanguageChooserTest, WordEvidenceIsClampedAndOnlyStrongWordsAreCounted) {
  struct Case {
    std::u16string context;
    double score;
    int32_t englishStrong;
    int32_t germanStrong;
  };
  const Case cases[] = {
      {u"", 0.0, 0, 0},
      {u"der", 3.0, 0, 1},                  // ln(1001) clamped
      {u"the", -3.0, 1, 0},
      {u"in", 0.0, 0, 0},                   // equally common
      {u"alt", std::log(1.5), 0, 0},        // mild evidence is not strong
      {u"xyzzy", 0.0, 0, 0},                // in neither list
      {u"der xyzzy und", 6.0, 0, 2},
      {u"Der HAUS", 6.0, 0, 2},             // looked up lower-cased
      {u"der 3er und", 6.0, 0, 2},          // a word with a digit is passed over
      {u"der, und", 6.0, 0, 2},             // a comma ends no sentence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.context));
    EXPECT_NEAR(Score(c.context), c.score, 1e-5);
    EXPECT_EQ(englishStrong_, c.englishStrong);
    EXPECT_EQ(germanStrong_, c.germanStrong);
  }
}

TEST_F(LanguageChooserTest, WordsBeforeASentenceEndOrLineBreakCountHalf) {
  struct Case {
    std::u16string context;
    double score;
  };
  const Case cases[] = {
      {u"der und", 6.0},      {u"der. und", 4.5},     {u"der! und", 4.5},
      {u"der? und", 4.5},     {u"der\nund", 4.5},     {u"der\r\nund", 4.5},
      {u"haus der. und", 6.0},  // every earlier word counts half too
      {u"der und.", 3.0},       // the last word's own full stop halves it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.context));
    EXPECT_NEAR(Score(c.context), c.score, 1e-5);
  }
}

TEST_F(LanguageChooserTest, AtMostEightWordsAreScored) {
  EXPECT_NEAR(Score(u"der der der der der der der der der der"), 24.0, 1e-5);
  EXPECT_EQ(germanStrong_, 8);
}

TEST_F(LanguageChooserTest, SwitchingNeedsThreeStrongWordsAndASumBeyondTheBias) {
  struct Case {
    std::u16string context;
    bool selectedIsGerman;
    Language expected;
  };
  const Case cases[] = {
      {u"", false, Language::English},
      {u"", true, Language::German},
      {u"der und haus", false, Language::German},
      {u"der und", false, Language::English},                 // sum 6, two strong words
      {u"the the the der und haus", false, Language::English},  // three strong, sum 0
      {u"the the the der und haus alt", false, Language::English},  // sum below the bias
      {u"the the the der und haus", true, Language::German},
      {u"the the der und haus", false, Language::German},       // sum 3
      {u"the house water", true, Language::English},
      {u"the house", true, Language::German},
      {u"der und haus", true, Language::German},
      {u"in in in", true, Language::German},  // no evidence keeps the selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.context));
    EXPECT_EQ(chooser_.ChooseLanguage(c.context, c.selectedIsGerman, {}, true), c.expected);
  }
}

TEST(RecordRecentWordTest, TrimsLowerCasesAndStraightensApostrophes) {
  struct Case {
    std::u16string text;
    std::u16string recorded;  // empty: nothing recorded
  };
  const Case cases[] = {
      {u"Hello,", u"hello"},
      {u"\u201eSTRA\u00dfE\u201c", u"stra\u00dfe"},
      {u"don\u2019t", u"don't"},
      {u"\u2018quoted\u2019", u"quoted"},
      {u"it\u2018s", u"it's"},
      {u"(42)", u"42"},
      {u"...", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.text));
    RecentWords recent;
    RecordRecentWord(recent, c.text);
    if (c.recorded.empty()) {
      EXPECT_TRUE(recent.empty());
    } else {
      ASSERT_EQ(recent.size(), 1u);
      EXPECT_EQ(recent.front(), c.recorded);
    }
  }
}

TEST(RecordRecentWordTest, KeepsTheNewestThirtyTwoWords) {
  RecentWords recent;
  for (int i = 0; i < 33; ++i) {
    std::string word = "w";
    word += std::to_string(i);
    RecordRecentWord(recent, std::u16string(word.begin(), word.end()));
  }
  ASSERT_EQ(recent.size(), 32u);
  EXPECT_EQ(recent.front(), u"w1");
  EXPECT_EQ(recent.back(), u"w32");
}

TEST_F(LanguageChooserTest, OnlyRecentlyFinishedWordsCountAsEvidence) {
  struct Case {
    const char* name;
    std::u16string context;
    RecentWords recent;
    bool includeCurrent;
    double score;
  };
  const Case cases[] = {
      {"all finished words recorded", u"der und haus ", {u"der", u"und", u"haus"}, true, 9.0},
      // Pasted text before the one typed word: two misses in a row stop the walk.
      {"pasted text", u"wasser der und haus ", {u"haus"}, true, 3.0},
      // One unknown word in between is forgiven.
      {"single miss", u"der und xyzzy haus ", {u"der", u"und", u"haus"}, true, 9.0},
      {"two misses stop", u"der xa xb haus ", {u"der", u"haus"}, true, 3.0},
      {"a match forgives a miss", u"der xa und xb haus ", {u"der", u"und", u"haus"}, true, 9.0},
      // Words with digits are passed over without counting as misses.
      {"digits", u"der 3er 4x und ", {u"der", u"und"}, true, 6.0},
      // A match must be among the four entries before the last match.
      {"within four", u"der haus ", {u"der", u"a", u"b", u"c", u"haus"}, true, 6.0},
      {"beyond four", u"der haus ", {u"der", u"a", u"b", u"c", u"d", u"haus"}, true, 3.0},
      // Each match moves the window back: an entry newer than the last match is not reused.
      {"order", u"der haus ", {u"haus", u"der"}, true, 3.0},
      // The word being typed counts only when asked for, and is never a miss.
      {"current included", u"der und haus", {u"der", u"und"}, true, 9.0},
      {"current left out", u"der und haus", {u"der", u"und"}, false, 6.0},
      // Without recent words every word counts, the current one included.
      {"no recent words", u"der und haus", {}, false, 9.0},
      {"apostrophes", u"the don\u2019t ", {u"the", u"don't"}, true, -6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Score(c.context, c.recent, c.includeCurrent), c.score, 1e-5);
  }
}

TEST_F(LanguageChooserTest, PastedGermanTextDoesNotSwitchAnEnglishSelection) {
  const RecentWords recent{u"haus"};
  EXPECT_EQ(chooser_.ChooseLanguage(u"der und wasser haus ", false, recent, true), Language::English);
  const RecentWords typed{u"der", u"und", u"wasser", u"haus"};
  EXPECT_EQ(chooser_.ChooseLanguage(u"der und wasser haus ", false, typed, true), Language::German);
}

TEST(LanguageChooserWithoutListsTest, MissingListsGiveNoEvidence) {
  const LanguageChooser chooser(nullptr, nullptr);
  int32_t englishStrong = -1;
  int32_t germanStrong = -1;
  EXPECT_EQ(chooser.LanguageScore(u"der und haus", {}, true, englishStrong, germanStrong), 0.0f);
  EXPECT_EQ(englishStrong, 0);
  EXPECT_EQ(germanStrong, 0);
  EXPECT_EQ(chooser.ChooseLanguage(u"der und haus", false, {}, true), Language::English);
}

}  // namespace
}  // namespace tesselin
