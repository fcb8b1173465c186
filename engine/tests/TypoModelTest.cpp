#include "engine/TypoModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/CharCase.h"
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

// The search by the rules alone: every word of every pass scored, with no
// bound, floor or cutoff that could skip one. The model's search must find
// exactly what this finds.
class ExhaustiveSearch {
 public:
  ExhaustiveSearch(const Lexicon& lexicon, const KeyboardNeighbours& keyboard, const TypoModel& model)
      : lexicon_(lexicon), keyboard_(keyboard), model_(model) {}

  Candidate BestCorrection(std::u16string_view word) {
    if (word.size() <= 2) return {};
    s_ = ToLower(word);
    if (s_.size() > kMaxSearchLength || lexicon_.Contains(s_)) return {};
    tables_ = model_.BuildTables(s_);
    best_ = {};
    const size_t n = s_.size();
    for (size_t length = n >= 2 ? n - 2 : 0; length <= n + 2; ++length) {
      for (uint32_t e : lexicon_.EntriesByFirstLetter(s_[0], length)) Score(lexicon_.KeyOf(e), lexicon_.CountOf(e), 1000.0f);
    }
    std::u16string seconds;
    const auto addSecond = [&seconds](char16_t c) {
      if (seconds.find(c) == std::u16string::npos) seconds.push_back(c);
    };
    addSecond(s_[1]);
    for (char16_t c : keyboard_.NeighbourKeys(s_[1])) addSecond(c);
    addSecond(s_[2]);
    const std::u16string_view firstNeighbours = keyboard_.NeighbourKeys(s_[0]);
    for (char16_t h : firstNeighbours) {
      for (char16_t r : seconds) Probe(h, r, 1.25f);
      if (seconds.find(h) == std::u16string::npos) Probe(h, h, 1.25f);
    }
    if (firstNeighbours.find(s_[1]) == std::u16string_view::npos) Probe(s_[1], s_[0], 1.1f);
    if (lexicon_.Contains(s_.substr(1))) Score(s_.substr(1), lexicon_.Count(s_.substr(1)), 1000.0f);
    for (char16_t k : keyboard_.AllKeys()) {
      std::u16string key(1, k);
      key += s_;
      if (lexicon_.Contains(key)) Score(key, lexicon_.Count(key), 1000.0f);
    }
    if (!best_.present) return {};
    best_.word = lexicon_.DisplayForm(bestKey_);
    return best_;
  }

 private:
  void Probe(char16_t a, char16_t b, float cap) {
    const size_t n = s_.size();
    for (size_t length = std::max<size_t>(n - 1, 1); length <= n + 1; ++length) {
      for (uint32_t e : lexicon_.EntriesByFirstTwo(a, b, length)) Score(lexicon_.KeyOf(e), lexicon_.CountOf(e), cap);
    }
  }

  void Score(std::u16string_view key, uint32_t count, float cap) {
    if (s_.find(u'\'') != std::u16string::npos && key.find(u'\'') == std::u16string_view::npos) return;
    const size_t n = s_.size();
    const size_t maxLength = std::max(n, key.size());
    const float limit = std::min({2.0f, 0.4f * static_cast<float>(maxLength), cap}) + 0.01f;
    EditDistance result = KeyboardEditDistance(tables_, key, limit);
    if (result.edits == 1 && key.size() == n + 1 && std::fabs(result.distance - 1.0f) < 0.001f) result.distance = 0.8f;
    const float similarity = 1.0f - result.distance / static_cast<float>(maxLength);
    if (similarity < 0.6f || result.distance > 2.0f || result.distance > cap + 0.01f) return;
    const double score = 0.03 * std::log10(std::max<double>(count, 1.0)) + similarity -
                         0.1 * static_cast<double>(result.edits - 1);
    if (best_.present && !(score > bestScore_)) return;
    best_.present = true;
    best_.similarity = similarity;
    best_.edits = result.edits;
    bestScore_ = score;
    bestKey_ = std::u16string(key);
  }

  const Lexicon& lexicon_;
  const KeyboardNeighbours& keyboard_;
  const TypoModel& model_;
  std::u16string s_;
  SearchTables tables_;
  Candidate best_;
  double bestScore_ = 0.0;
  std::u16string bestKey_;
};

// Words over a few letters, so that many are near one another and letters
// repeat; counts from a few values, so that scores tie.
std::u16string RandomWord(std::mt19937& random, size_t length) {
  static constexpr std::u16string_view kLetters = u"aeeinrrsttlodhu\u00E4\u00DF";
  std::u16string word;
  for (size_t i = 0; i < length; ++i) word.push_back(kLetters[random() % kLetters.size()]);
  return word;
}

std::u16string Mistype(std::u16string word, std::mt19937& random, const KeyboardNeighbours& keyboard) {
  for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && word.size() > 1; --edits) {
    const size_t at = random() % word.size();
    switch (random() % 5) {
      case 0: {
        const std::u16string_view near = keyboard.NeighbourKeys(word[at]);
        if (!near.empty()) word[at] = near[random() % near.size()];
        break;
      }
      case 1: word.erase(at, 1); break;
      case 2: word.insert(at, 1, word[random() % word.size()]); break;
      case 3:
        if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
        break;
      default: word[at] = static_cast<char16_t>(u'a' + random() % 26); break;
    }
  }
  return word;
}

// Mistyped words of a random fixture of `wordCount` words, `shortest` to
// `longest` letters long: the model's search finds what the exhaustive one finds.
void ExpectSearchFindsWhatScoringEveryWordFinds(uint32_t seed, int wordCount, size_t shortest, size_t longest) {
  std::mt19937 random(seed);
  static constexpr uint32_t kCounts[] = {1, 40, 60, 100, 500, 999, 1000, 5000, 123456, 2000000};
  std::vector<std::u16string> words;
  std::u16string text;
  for (int i = 0; i < wordCount; ++i) {
    std::u16string word = RandomWord(random, shortest + random() % (longest - shortest + 1));
    if (random() % 40 == 0) word.insert(word.size() - 1, 1, u'\'');
    if (random() % 10 == 0) word[0] = ToUpper(word[0]);
    words.push_back(word);
    text += word;
    text += u' ';
    for (char ch : std::to_string(kCounts[random() % std::size(kCounts)])) text.push_back(static_cast<char16_t>(ch));
    text += u'\n';
  }
  const Lexicon lexicon = MakeLexicon(text);
  for (const KeyboardNeighbours& keyboard :
       {KeyboardNeighbours(), KeyboardNeighbours(u"qwertzuiop\u00FC", u"asdfghjkl\u00F6\u00E4", u"yxcvbnm")}) {
    TypoModel model(&lexicon);
    model.SetKeyboard(keyboard);
    ExhaustiveSearch exhaustive(lexicon, keyboard, model);
    int found = 0;
    for (int i = 0; i < 1500; ++i) {
      const std::u16string typed = i % 10 == 0 ? RandomWord(random, shortest + random() % (longest - shortest + 1))
                                               : Mistype(words[random() % words.size()], random, keyboard);
      const Candidate expected = exhaustive.BestCorrection(typed);
      const Candidate actual = model.BestCorrection(typed);
      const std::string label(typed.begin(), typed.end());
      ASSERT_EQ(actual.present, expected.present) << label;
      EXPECT_EQ(actual.word, expected.word) << label;
      EXPECT_EQ(actual.similarity, expected.similarity) << label;
      EXPECT_EQ(actual.edits, expected.edits) << label;
      found += expected.present ? 1 : 0;
      // With a minimum similarity: the same answer when it reaches the
      // minimum, else none; at, just below and just above the answer's own
      // similarity, and at fixed levels.
      const float own = expected.present ? expected.similarity : 0.9f;
      for (const float minimum : {own, std::nextafter(own, 0.0f), std::nextafter(own, 1.0f), 0.7f, 0.85f, 0.95f}) {
        const Candidate reaching = model.BestCorrection(typed, minimum);
        const bool reaches = expected.present && expected.similarity >= minimum;
        ASSERT_EQ(reaching.present, reaches) << label << " from " << minimum;
        if (reaches) {
          EXPECT_EQ(reaching.word, expected.word) << label << " from " << minimum;
          EXPECT_EQ(reaching.similarity, expected.similarity) << label << " from " << minimum;
          EXPECT_EQ(reaching.edits, expected.edits) << label << " from " << minimum;
        }
      }
    }
    EXPECT_GT(found, 500);  // the fixture reaches the search's main paths
  }
}

TEST(TypoModelTest, SearchFindsWhatScoringEveryWordFinds) {
  // Words of many lengths, few of each first letter and length.
  ExpectSearchFindsWhatScoringEveryWordFinds(5, 2500, 3, 12);
  // Many short words: hundreds share each first letter, so that the
  // likely-word floor tries missed letters one by one, and long index lists
  // of narrow counts are passed over sixteen entries at a time.
  ExpectSearchFindsWhatScoringEveryWordFinds(9, 8000, 3, 7);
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
