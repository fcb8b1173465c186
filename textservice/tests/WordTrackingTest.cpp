/*
 * Tests which parts of WordTracking each reset forgets and which it leaves. The first test fills
 * every part through Followed, applies one reset per row and compares what is left; the second
 * shows that typed counts outlast StartOver. The parts are forgotten independently, so a change to
 * one reset can be checked against its row.
 */
#include "textservice/WordTracking.h"

#include <gtest/gtest.h>

#include <functional>

namespace tesselin {
namespace {

// Every part followed: a kept word "teh", the previous word "house" (unknown),
// a word left alone and a seen word.
WordTracking Followed() {
  WordTracking t;
  t.kept = KeptWord{true, u"teh", true};
  t.finished.previousWord = u"house";
  t.finished.previousWordUnknown = true;
  t.leaveAloneWord = u"pasted";
  t.lastSeen = SeenWord{u"hou", true};
  return t;
}

TEST(WordTracking, EachResetForgetsItsOwnParts) {
  struct Case {
    const char* name;
    // Takes the tracker by reference, since the reset has to act on the row's own copy.
    std::function<void(WordTracking&)> reset;
    bool keptStays;
    bool previousStays;  // the previous word and the seen word
    bool unknownStays;
    // The word left alone afterwards: empty after StartOver, replaced by LeaveAlone, otherwise
    // still "pasted".
    const char16_t* leftAlone;
  };
  // Moving the caret keeps only what belongs to the word it lands on: on "teh" the kept word stays
  // and the previous word goes, on "house" the reverse, on no word both go.
  const Case cases[] = {
      {"start over", [](WordTracking& t) { t.StartOver(); }, false, false, true, u""},
      {"caret on the kept word", [](WordTracking& t) { t.CaretMovedTo(u"teh"); }, true, false, true, u"pasted"},
      {"caret on the previous word", [](WordTracking& t) { t.CaretMovedTo(u"house"); }, false, true, true, u"pasted"},
      {"caret on no word", [](WordTracking& t) { t.CaretMovedTo(u""); }, false, false, true, u"pasted"},
      {"stand aside", [](WordTracking& t) { t.StandAside(); }, false, false, true, u"pasted"},
      {"own edit under way", [](WordTracking& t) { t.OwnEditUnderWay(); }, true, false, false, u"pasted"},
      {"leave alone", [](WordTracking& t) { t.LeaveAlone(u"qwzx"); }, false, true, false, u"qwzx"},
  };
  for (const Case& c : cases) {
    // A fresh tracker for each row, so that one reset cannot hide what the next one forgets.
    WordTracking t = Followed();
    c.reset(t);
    EXPECT_EQ(t.kept.Holds(u"teh"), c.keptStays) << c.name;
    EXPECT_EQ(t.finished.previousWord == u"house", c.previousStays) << c.name;
    EXPECT_EQ(t.lastSeen.valid, c.previousStays) << c.name;
    EXPECT_EQ(t.finished.previousWordUnknown, c.unknownStays) << c.name;
    EXPECT_EQ(t.leaveAloneWord, c.leftAlone) << c.name;
  }
}

TEST(WordTracking, StartingOverKeepsTheTypedCountsOfUnknownWords) {
  WordTracking t;
  const auto unknown = [](std::u16string_view) { return true; };
  t.finished.trackFinishedWords = true;
  t.finished.CountTypedWord(u"qwzx", u"qwzx", false, unknown);
  // The word is counted here, when the text has gained a space and no word is at the caret; the
  // call before showed it still being typed.
  t.finished.CountTypedWord(u"qwzx ", u"", false, unknown);
  ASSERT_EQ(t.finished.TypedCount(u"qwzx"), 1);
  t.StartOver();
  EXPECT_EQ(t.finished.TypedCount(u"qwzx"), 1);
}

}  // namespace
}  // namespace tesselin
