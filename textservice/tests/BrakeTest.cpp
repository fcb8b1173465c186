/*
 * Checks when a brake engages by running timed calls against a clock that the tests move by hand.
 * A timer object lives as long as the call it measures, and the brake is asked for its verdict
 * after the timer is gone. Slow calls add up in the brake, nested timers fold into the outermost
 * one, and an exemption takes a single call out of the measurement.
 */
#include "textservice/Brake.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

// Counter in milliseconds; tests move time by hand.
class ManualClock final : public BrakeClock {
 public:
  int64_t counterMs = 0;
  // Apart from the counter: the counter gives a call's length, the tick its place in the
  // one-minute window.
  uint64_t tick = 100000;
  int64_t Counter() const override { return counterMs; }
  int64_t Frequency() const override { return 1000; }
  uint64_t TickCount() const override { return tick; }
};

struct Call {
  uint64_t atTick;
  int64_t lastsMs;
};

struct BrakeCase {
  const char* name;
  std::vector<Call> calls;
  bool engaged;
};

TEST(Brake, EngagesOnOneVerySlowCallOrTheThirdSlowOneWithinAMinute) {
  const BrakeCase cases[] = {
      {"149 ms three times", {{1000, 149}, {2000, 149}, {3000, 149}}, false},
      {"150 ms three times within a minute", {{1000, 150}, {2000, 150}, {3000, 150}}, true},
      {"two slow calls only", {{1000, 150}, {2000, 999}}, false},
      {"three slow calls over more than a minute", {{1000, 150}, {31000, 150}, {61001, 150}},
       false},
      {"three slow calls in exactly a minute", {{1000, 150}, {31000, 150}, {61000, 150}}, true},
      {"one call of a second", {{1000, 1000}}, true},
      {"one call just under a second", {{1000, 999}}, false},
  };
  // A new clock and brake per row, so that no slow call carries over. The window runs from the
  // first slow call to the third: 61000 - 1000 is 60000 ms and still counts, 61001 - 1000 is too
  // long.
  for (const BrakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    Brake brake(clock);
    for (const Call& call : c.calls) {
      clock.tick = call.atTick;
      // Built after the tick is set and destroyed at the end of the loop body, so it sees the
      // counter move by lastsMs.
      BrakeTimer timer(brake);
      clock.counterMs += call.lastsMs;
    }
    EXPECT_EQ(brake.Engaged(), c.engaged);
  }
}

TEST(Brake, NestedTimedCallsCountOnlyAsPartOfTheOuterCall) {
  ManualClock clock;
  Brake brake(clock);
  {
    BrakeTimer outer(brake);
    for (int i = 0; i < 3; ++i) {
      BrakeTimer inner(brake);
      clock.counterMs += 300;  // each inner call would be slow on its own
    }
    clock.tick += 10;
  }
  // One outer call of 900 ms: slow once, no brake.
  EXPECT_FALSE(brake.Engaged());
  clock.tick += 10;
  {
    BrakeTimer outer(brake);
    clock.counterMs += 200;
  }
  clock.tick += 10;
  {
    BrakeTimer outer(brake);
    clock.counterMs += 200;
  }
  // The calls of 200 ms are the second and third slow ones after the 900 ms call, so that one did
  // count, once.
  EXPECT_TRUE(brake.Engaged());
}

TEST(Brake, AnExemptCallIsNotMeasured) {
  ManualClock clock;
  Brake brake(clock);
  {
    BrakeTimer timer(brake);
    {
      // The exemption is requested inside a nested timer, yet it has to cover the outer call,
      // whose 5000 ms follow.
      BrakeTimer loadInside(brake);
      ExemptFromBrake();
    }
    clock.counterMs += 5000;  // the one-time dictionary load
  }
  EXPECT_FALSE(brake.Engaged());
  // The exemption covered that call only.
  {
    BrakeTimer timer(brake);
    clock.counterMs += 1000;
  }
  EXPECT_TRUE(brake.Engaged());
}

}  // namespace
}  // namespace tesselin
