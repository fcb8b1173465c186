#include "engine/TypoModel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Lexicon.h"

namespace tesselin {
namespace {

struct DistanceCase {
  std::u16string typed;
  std::u16string key;
  float distance;
  int32_t edits;
};

TEST(KeyboardEditDistanceTest, CostsOfEachKindOfError) {
  const Lexicon empty;
  const TypoModel model(&empty);
  const DistanceCase cases[] = {
      {u"the", u"the", 0.0f, 0},
      {u"teh", u"the", 0.2f, 1},         // swapped pair
      {u"hte", u"the", 0.35f, 1},        // swapped first two letters
      {u"rhe", u"the", 0.5f, 1},         // neighbour on the first letter
      {u"thw", u"the", 0.35f, 1},        // neighbour later on
      {u"thx", u"the", 1.0f, 1},         // not a neighbour
      {u"hose", u"house", 1.0f, 1},      // missing letter
      {u"helo", u"hello", 0.75f, 1},     // missed doubled letter
      {u"housse", u"house", 0.75f, 1},   // typed doubled letter
      {u"recieve", u"receive", 0.2f, 1},
      {u"xhouse", u"house", 1.75f, 1},   // stray first letter
      {u"ouse", u"house", 1.25f, 1},     // missing first letter
      {u"hiuse", u"house", 0.35f, 1},
      {u"huose", u"house", 0.2f, 1},
      {u"hoise", u"house", 0.35f, 1},
      {u"housee", u"house", 0.75f, 1},
      {u"houes", u"house", 0.2f, 1},
      {u"huse", u"house", 1.0f, 1},
      {u"hpuse", u"house", 0.35f, 1},
      {u"hiuze", u"house", 0.7f, 2},
  };
  for (const DistanceCase& c : cases) {
    const SearchTables tables = model.BuildTables(c.typed);
    const EditDistance result = KeyboardEditDistance(tables, c.key, 2.01f);
    EXPECT_NEAR(result.distance, c.distance, 1e-5) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(result.edits, c.edits) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(KeyboardEditDistanceTest, OutOfBandAndOverlongAndEarlyStop) {
  const Lexicon empty;
  const TypoModel model(&empty);
  // Length gap beyond the band.
  EditDistance result = KeyboardEditDistance(model.BuildTables(u"abc"), u"abcdefg", 1.0f);
  EXPECT_EQ(result.distance, 1000.0f);
  EXPECT_EQ(result.edits, 99);
  // Keys longer than 31 characters.
  result = KeyboardEditDistance(model.BuildTables(u"abc"), std::u16string(32, u'a'), 2.0f);
  EXPECT_EQ(result.edits, 99);
  // Two rows above the cutoff stop the walk: the distance is a row minimum, edits 99.
  result = KeyboardEditDistance(model.BuildTables(u"qqqqqqqq"), u"mmmmmmmm", 1.0f);
  EXPECT_EQ(result.edits, 99);
  EXPECT_GT(result.distance, 1.0f);
  EXPECT_LT(result.distance, 1000.0f);
}

Lexicon MakeLexicon(std::u16string_view text) {
  Lexicon lexicon;
  lexicon.Build(text);
  return lexicon;
}

struct CorrectionCase {
  std::u16string typed;
  std::u16string expected;  // empty: nothing found
  float similarity;
};

TEST(TypoModelTest, EachPassFindsItsKindOfError) {
  const Lexicon lexicon = MakeLexicon(
      u"the 5000\nhouse 800\ncat 300\nBerlin 40\ncan't 20\ncans 900\ndon't 50\n");
  const TypoModel model(&lexicon);
  const CorrectionCase cases[] = {
      {u"teh", u"the", 1.0f - 0.2f / 3},
      {u"rhe", u"the", 1.0f - 0.5f / 3},
      {u"hte", u"the", 1.0f - 0.35f / 3},
      {u"Teh", u"the", 1.0f - 0.2f / 3},
      {u"xhouse", u"house", 1.0f - 1.75f / 6},
      {u"ouse", u"house", 1.0f - 1.25f / 5},
      {u"hose", u"house", 1.0f - 0.8f / 5},   // one missing letter counts 0.8
      {u"berlni", u"Berlin", 1.0f - 0.2f / 6},
      {u"can'y", u"can't", 1.0f - 0.35f / 5}, // never "cans": the apostrophe must stay
      {u"xcat", u"", 0.0f},                    // 1.75 on three letters is too far
      {u"th", u"", 0.0f},
      {u"the", u"", 0.0f},
      {u"HOUSE", u"", 0.0f},
      {std::u16string(32, u'h'), u"", 0.0f},
  };
  for (const CorrectionCase& c : cases) {
    const Candidate candidate = model.BestCorrection(c.typed);
    const std::string label(c.typed.begin(), c.typed.end());
    EXPECT_EQ(candidate.present, !c.expected.empty()) << label;
    EXPECT_EQ(candidate.word, c.expected) << label;
    if (candidate.present) {
      EXPECT_NEAR(candidate.similarity, c.similarity, 1e-5) << label;
    }
  }
}

TEST(TypoModelTest, EqualScoresKeepTheFirstMet) {
  // tast is one plain substitution from both test and tart.
  for (const auto& [text, expected] : {std::pair{u"tart 100\ntest 100\n", u"tart"},
                                       std::pair{u"test 100\ntart 100\n", u"test"}}) {
    const Lexicon lexicon = MakeLexicon(text);
    const TypoModel model(&lexicon);
    EXPECT_EQ(model.BestCorrection(u"tast").word, expected);
  }
  // A higher count wins the tie of distances.
  const Lexicon lexicon = MakeLexicon(u"tart 100\ntest 1000\n");
  EXPECT_EQ(TypoModel(&lexicon).BestCorrection(u"tast").word, u"test");
}

TEST(TypoModelTest, KeyboardDecidesWhatIsANeighbour) {
  const Lexicon lexicon = MakeLexicon(u"the 5000\n");
  TypoModel model(&lexicon);
  EXPECT_FALSE(model.BestCorrection(u"zhe").present);  // z is far from t on QWERTY
  model.SetKeyboard(KeyboardNeighbours(u"qwertzuiop\u00FC", u"asdfghjkl\u00F6\u00E4", u"yxcvbnm"));
  const Candidate candidate = model.BestCorrection(u"zhe");
  EXPECT_EQ(candidate.word, u"the");
  EXPECT_NEAR(candidate.similarity, 1.0f - 0.5f / 3, 1e-5);
}

}  // namespace
}  // namespace tesselin
