/*
 * Checks how an offer store treats a run of versions: which it takes, which it refuses, and when
 * the highest version seen rises. One test replays scripted steps and collects what the callback
 * receives; the other follows a single store and looks at the offer it holds.
 */
#include "updater/OfferStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselin {
namespace {

UpdateOffer Offer(std::string version, std::string url = "https://example.org/setup.exe") {
  return UpdateOffer{std::move(version), std::move(url), std::string(64, '0'), {}};
}

struct StoreStep {
  std::string version;
  bool stored;
};

TEST(OfferStore, OnlyMovesForwardFromTheHighestEverOffered) {
  struct Case {
    const char* name;
    std::string highest;  // as the settings held it at start
    std::vector<StoreStep> steps;
    std::vector<std::string> kept;  // each rise of the highest version
  };
  // In the second case 3.0 is taken though it only equals the starting highest, because no offer
  // is held yet; the highest does not rise, so the callback stays silent until 4.
  const Case cases[] = {
      {"nothing before",
       "",
       {{"2.0", true}, {"3.0", true}, {"2.5", false}, {"3.0", false}, {"3.0.1", true}},
       {"2.0", "3.0", "3.0.1"}},
      {"a higher offer in an earlier run",
       "3.0",
       {{"2.0", false}, {"3.0", true}, {"3.0.0", false}, {"4", true}},
       {"4"}},
      {"the same version spelled longer is no newer", "", {{"1.2", true}, {"1.2.0", false}}, {"1.2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> kept;
    OfferStore store(c.highest, [&](const std::string& version) { kept.push_back(version); });
    for (const StoreStep& step : c.steps) {
      EXPECT_EQ(store.Store(Offer(step.version)), step.stored) << c.name << ": " << step.version;
    }
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(OfferStore, KeepsTheOfferItStoredAndTellsWhatIsBelowTheHighest) {
  OfferStore store("2.0");
  EXPECT_FALSE(store.Copy());
  EXPECT_TRUE(store.IsBelowHighest("1.9"));
  EXPECT_FALSE(store.IsBelowHighest("2.0"));
  ASSERT_TRUE(store.Store(Offer("2.1", "https://example.org/a")));
  // Same version, other URL: refused, so the first URL must survive.
  EXPECT_FALSE(store.Store(Offer("2.1", "https://example.org/b")));
  EXPECT_EQ(store.Copy()->url, "https://example.org/a");
  EXPECT_EQ(store.Highest(), "2.1");
  EXPECT_TRUE(store.IsBelowHighest("2.0.9"));
}

}  // namespace
}  // namespace tesselin
