/*
 * Tests three small decisions without a window or a host: which word a chosen cell yields and what
 * it means for learning, which mouse messages count as button downs, and when a remembered
 * rectangle counts as changed. The choice tests build a Decision with Shown, pass it to
 * ChooseCandidate together with a cell index and a callback that tells whether a word is unknown,
 * and compare the result. No state is shared between the tests.
 */
#include "textservice/SuggestionChoice.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

// The defaults describe the plainest decision: no alternative, and a replacement that, if there is
// one, rests on the sentence start alone.
Decision Shown(std::u16string word, std::u16string suggestion, bool replace,
               std::u16string alternative = u"", bool replaceIgnoringSentenceStart = false) {
  Decision d;
  d.word = std::move(word);
  d.suggestion = std::move(suggestion);
  d.replace = replace;
  d.alternative = std::move(alternative);
  d.replaceIgnoringSentenceStart = replaceIgnoringSentenceStart;
  return d;
}

// One row of the table: the first four fields after the name are input, the rest is the expected
// result. The last three are compared only when a choice is expected.
struct ChoiceCase {
  const char* name;
  Decision shown;
  // 0 is the typed word, 1 the suggestion, 2 the alternative; -1 and 3 are refused, and so is a
  // cell whose text is empty.
  int index;
  bool keptWord;
  bool unknown;
  std::optional<std::u16string> chosen;  // none: the choice is refused
  bool asCorrection;
  // Follows replaceIgnoringSentenceStart, whichever cell is chosen: true for "teh" even with the
  // alternative "ten", false for "the" to "The", which is corrected for its capital alone.
  bool learnOnKeep;
  // Expected only for cell 0, for two reasons: a space would correct the word regardless of the
  // sentence start ("teh", though not unknown), or the word is unknown and not yet kept ("qwzx").
  bool learnIt;
};

TEST(ChooseCandidate, EachCellAndItsConsequences) {
  const ChoiceCase cases[] = {
      {"suggestion that a space applies", Shown(u"teh", u"the", true, u"ten", true), 1, false,
       false, u"the", true, true, false},
      {"suggestion that a space would not apply", Shown(u"helo", u"hello", false, u"help"), 1,
       false, false, u"hello", false, false, false},
      {"alternative never counts as a correction", Shown(u"teh", u"the", true, u"ten", true), 2,
       false, false, u"ten", false, true, false},
      {"typed word a space would correct", Shown(u"teh", u"the", true, u"", true), 0, false,
       false, u"teh", false, true, true},
      {"typed word corrected only for the sentence start", Shown(u"the", u"The", true, u"", false),
       0, false, false, u"the", false, false, false},
      {"unknown typed word", Shown(u"qwzx", u"", false), 0, false, true, u"qwzx", false, false,
       true},
      {"known typed word", Shown(u"house", u"", false), 0, false, false, u"house", false, false,
       false},
      {"typed word already kept", Shown(u"qwzx", u"", false), 0, true, true, u"qwzx", false,
       false, false},
      {"empty suggestion", Shown(u"qwzx", u"", false), 1, false, true, std::nullopt, false, false, false},
      {"empty alternative", Shown(u"teh", u"the", true), 2, false, false, std::nullopt, false, false, false},
      {"index past the strip", Shown(u"teh", u"the", true, u"ten"), 3, false, false, std::nullopt, false, false, false},
      {"negative index", Shown(u"teh", u"the", true, u"ten"), -1, false, false, std::nullopt, false, false, false},
      {"no word shown", Shown(u"", u"the", true), 1, false, false, std::nullopt, false, false, false},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto choice = ChooseCandidate(c.shown, c.index, c.keptWord,
                                        [&c](std::u16string_view) { return c.unknown; });
    // Must hold before the fields are read: a mismatch ends the test here, and a choice refused as
    // expected has nothing further to compare.
    ASSERT_EQ(choice.has_value(), c.chosen.has_value());
    if (!choice) continue;
    EXPECT_EQ(choice->chosen, *c.chosen);
    EXPECT_EQ(choice->asCorrection, c.asCorrection);
    EXPECT_EQ(choice->learnOnKeep, c.learnOnKeep);
    EXPECT_EQ(choice->learnIt, c.learnIt);
  }
}

TEST(ChooseCandidate, AsksWhetherUnknownOnlyForTheTypedWord) {
  int asked = 0;
  std::u16string askedAbout;
  auto unknown = [&](std::u16string_view w) {
    ++asked;
    // Copies the characters, because the view need not outlive the callback.
    askedAbout = w;
    return true;
  };
  ChooseCandidate(Shown(u"qwzx", u"quiz", false, u"quo"), 1, false, unknown);
  ChooseCandidate(Shown(u"qwzx", u"quiz", false, u"quo"), 2, false, unknown);
  EXPECT_EQ(asked, 0);
  // Cell 0 is the typed word, so now the callback runs, and its answer of true is what makes
  // learnIt true.
  const auto typed = ChooseCandidate(Shown(u"qwzx", u"quiz", false), 0, false, unknown);
  ASSERT_TRUE(typed);
  EXPECT_TRUE(typed->learnIt);
  EXPECT_EQ(askedAbout, u"qwzx");
}

TEST(IsButtonDownMessage, ButtonDownsOnlyInBothAreas) {
  for (uint32_t down : {0x0201u, 0x0204u, 0x0207u, 0x00A1u, 0x00A4u, 0x00A7u}) {
    EXPECT_TRUE(IsButtonDownMessage(down)) << std::hex << down;
  }
  // Button ups, double clicks, moves and the extra buttons are no document clicks.
  for (uint32_t other : {0x0200u, 0x0202u, 0x0203u, 0x0205u, 0x0208u, 0x020Bu, 0x00A0u, 0x00A2u}) {
    EXPECT_FALSE(IsButtonDownMessage(other)) << std::hex << other;
  }
}

TEST(RectMemory, ChangedOnlyWhenTheRectangleDiffers) {
  RectMemory memory;
  const ScreenRect a{10, 20, 300, 400};
  EXPECT_TRUE(memory.Changed(a)) << "nothing known yet";
  EXPECT_FALSE(memory.Changed(a));
  // Left and right both grow by one, so the width stays 290: a pure move counts as a change. The
  // call also stores the new rectangle, which is why the same one is no change right after.
  EXPECT_TRUE(memory.Changed({11, 20, 301, 400})) << "moved";
  EXPECT_FALSE(memory.Changed({11, 20, 301, 400}));
  EXPECT_TRUE(memory.Changed({11, 20, 301, 420})) << "resized";
  memory.Forget();
  EXPECT_TRUE(memory.Changed({11, 20, 301, 420})) << "forgotten: known again";
}

}  // namespace
}  // namespace tesselin
