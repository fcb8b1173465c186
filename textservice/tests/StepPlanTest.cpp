/*
 * Checks how a replacement is reduced to deletes and an insert, and how the service's own steps
 * are told from the user's typing. The tracker is handed its times in milliseconds, so the tests
 * never wait.
 */
#include "textservice/StepPlan.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(PlanReplacement, KeepsTheCommonBeginning) {
  struct Case {
    const char* name;
    std::u16string current, target;
    uint64_t deletes;
    std::u16string insert;
  };
  // Only the shared beginning is kept: "teh" to "the " shares "t", so two characters go and "he "
  // is typed.
  const Case cases[] = {
      {"teh to the and a space", u"teh", u"the ", 2, u"he "},
      {"same word plus a space", u"the", u"the ", 0, u" "},
      {"pure deletion", u"the ", u"the", 1, u""},
      {"nothing in common", u"abc", u"xyz", 3, u"xyz"},
      {"identical", u"word", u"word", 0, u""},
      {"take-back", u"the ", u"teh", 3, u"eh"},
      {"empty current", u"", u"a", 0, u"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = PlanReplacement(c.current, c.target);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->deleteCount, c.deletes);
    EXPECT_EQ(plan->insertText, c.insert);
  }
}

TEST(PlanReplacement, ATextOverTheLimitIsNotPlanned) {
  // The limit itself is still allowed; one character more gives no plan.
  EXPECT_TRUE(PlanReplacement(std::u16string(kMaxPlannedText, u'a'), u"b").has_value());
  EXPECT_FALSE(PlanReplacement(std::u16string(kMaxPlannedText + 1, u'a'), u"b").has_value());
}

TEST(EchoTracker, RecognisesOwnStepsForTwoSeconds) {
  EchoTracker echoes;
  EXPECT_FALSE(echoes.OwnEditPending(1000));
  echoes.RecordStep(u"te", 1000, false);
  echoes.RecordStep(u"t", 1010, false);
  echoes.RecordStep(u"the ", 1020, true);
  EXPECT_EQ(echoes.Size(), 3u);
  EXPECT_TRUE(echoes.replacementSettled);

  EXPECT_TRUE(echoes.IsExpectedEcho(u"t", 1500));
  EXPECT_TRUE(echoes.IsExpectedEcho(u"the ", 3019));
  // The window counts from the latest step, at 1020, for the earlier texts too: 3019 is 1999 ms
  // after it and still inside.
  EXPECT_FALSE(echoes.IsExpectedEcho(u"the ", 3020));  // 2000 ms after the last step
  EXPECT_FALSE(echoes.IsExpectedEcho(u"th", 1500));    // the user's own text
  EXPECT_TRUE(echoes.OwnEditPending(3019));
  EXPECT_FALSE(echoes.OwnEditPending(3020));

  // A step whose text could not be read still moves the window of time.
  echoes.RecordStep(std::nullopt, 5000, false);
  // No text was added, but the three old ones count again: 6000 is 1000 ms after the new step.
  EXPECT_EQ(echoes.Size(), 3u);
  EXPECT_FALSE(echoes.replacementSettled);
  EXPECT_TRUE(echoes.IsExpectedEcho(u"t", 6000));
  echoes.Clear();
  EXPECT_FALSE(echoes.OwnEditPending(6000));
}

}  // namespace
}  // namespace tesselin
