#include "updater/UpdateCheckLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tesselin {
namespace {

constexpr uint64_t kMinute = 60000;
constexpr uint64_t kHour = 60 * kMinute;

// A clock that jumps: each wait ends at the next scripted wake-up if that
// comes before the time-out, else at the time-out. The loop stops once the
// clock passes the end of the script.
class ScriptedHost final : public UpdateCheckHost {
 public:
  ScriptedHost(std::deque<uint64_t> wakes, uint64_t end) : wakes_(std::move(wakes)), end_(end) {}

  std::function<bool(uint64_t now)> checkingOn = [](uint64_t) { return true; };
  std::vector<std::optional<std::string>> answers;  // per request; missing: nothing on offer

  std::vector<uint64_t> requests;
  std::vector<uint64_t> settingReads;
  std::vector<uint32_t> timeouts;
  std::vector<std::string> log;  // stores and announcements, in order

  uint64_t NowMs() override { return now_; }
  CheckerWaitEnd WaitForWake(uint32_t timeoutMs) override {
    timeouts.push_back(timeoutMs);
    CheckerWaitEnd end = CheckerWaitEnd::kTimedOut;
    if (!wakes_.empty() && wakes_.front() < now_ + timeoutMs) {
      now_ = wakes_.front();
      wakes_.pop_front();
      end = CheckerWaitEnd::kWoken;
    } else {
      now_ += timeoutMs;
    }
    return now_ > end_ ? CheckerWaitEnd::kStop : end;
  }
  bool IsCheckForUpdates() override {
    settingReads.push_back(now_);
    return checkingOn(now_);
  }
  std::optional<UpdateOffer> CheckForNewerUpdate() override {
    const size_t index = requests.size();
    requests.push_back(now_);
    if (index >= answers.size() || !answers[index]) return std::nullopt;
    return UpdateOffer{*answers[index], "https://example.org/" + *answers[index], std::string(64, '0'), {}};
  }
  std::function<bool(const std::string& version)> storeTakes = [](const std::string&) { return true; };
  bool StoreOffer(const UpdateOffer& offer) override {
    log.push_back("store " + offer.version);
    return storeTakes(offer.version);
  }
  void AnnounceOffer() override { log.push_back("announce"); }

 private:
  std::deque<uint64_t> wakes_;
  uint64_t end_;
  uint64_t now_ = 0;
};

TEST(UpdateCheckLoop, FirstCheckAfterAMinuteThenEveryThreeHours) {
  ScriptedHost host({}, 7 * kHour);
  RunUpdateCheckLoop(host);
  EXPECT_EQ(host.requests, (std::vector<uint64_t>{kMinute, kMinute + 3 * kHour, kMinute + 6 * kHour}));
  ASSERT_GE(host.timeouts.size(), 2u);
  EXPECT_EQ(host.timeouts[0], kFirstCheckDelayMs);
  EXPECT_EQ(host.timeouts[1], kCheckIntervalMs);
}

TEST(UpdateCheckLoop, WakeUpsCheckAtMostOncePerFifteenMinutes) {
  const uint64_t first = 10000;  // the menu opened before the first minute was up
  ScriptedHost host({first, first + 5 * kMinute, first + 15 * kMinute - 1, first + 15 * kMinute,
                     first + 15 * kMinute + 1},
                    first + 15 * kMinute + 1 + 3 * kHour);
  RunUpdateCheckLoop(host);
  // The wake-up 1 ms after a check waits three hours from then.
  EXPECT_EQ(host.requests,
            (std::vector<uint64_t>{first, first + 15 * kMinute, first + 15 * kMinute + 1 + 3 * kHour}));
}

TEST(UpdateCheckLoop, TurnWithCheckingOffMakesNoRequestButCountsForTheSpacing) {
  const uint64_t switchedOn = 2 * kMinute;
  ScriptedHost host({kMinute + kMinute, kMinute + 15 * kMinute}, kMinute + 20 * kMinute);
  host.checkingOn = [&](uint64_t now) { return now >= switchedOn; };
  RunUpdateCheckLoop(host);
  // Off at the first turn; the wake-up a minute later is within 15 minutes
  // of that turn, so it reads nothing and requests nothing.
  EXPECT_EQ(host.settingReads, (std::vector<uint64_t>{kMinute, kMinute + 15 * kMinute}));
  EXPECT_EQ(host.requests, (std::vector<uint64_t>{kMinute + 15 * kMinute}));
}

TEST(UpdateCheckLoop, StoresAndAnnouncesEachNewVersionOnce) {
  ScriptedHost host({}, kMinute + 6 * 3 * kHour);
  host.answers = {"2.0", "2.0", "2.1", std::nullopt, "2.1", "2.0", "2.0"};
  RunUpdateCheckLoop(host);
  ASSERT_EQ(host.requests.size(), 7u);
  EXPECT_EQ(host.log, (std::vector<std::string>{"store 2.0", "announce", "store 2.1", "announce", "store 2.0",
                                                "announce"}));
}

TEST(UpdateCheckLoop, AnnouncesNothingTheStoreRefuses) {
  ScriptedHost host({}, kMinute + 3 * 3 * kHour);
  host.answers = {"3.0", "2.0", "2.0", "3.1"};
  host.storeTakes = [](const std::string& version) { return version != "2.0"; };
  RunUpdateCheckLoop(host);
  // 2.0 is offered again after its refusal: a refused offer is not
  // remembered as announced.
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"store 3.0", "announce", "store 2.0", "store 2.0", "store 3.1", "announce"}));
}

TEST(UpdateCheckLoop, FollowsTheTimingItIsGiven) {
  ScriptedHost host({}, 1000);
  RunUpdateCheckLoop(host, CheckTiming{100, 50, 300});
  EXPECT_EQ(host.requests, (std::vector<uint64_t>{100, 400, 700, 1000}));
}

}  // namespace
}  // namespace tesselin
