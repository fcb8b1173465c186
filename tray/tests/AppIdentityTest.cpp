/*
 * Checks how application names are joined into a sentence, how a display name is derived from a
 * key, and how open windows are reduced to distinct applications. The first two tests run tables
 * of inputs and expected texts; the last follows one list through removal of duplicates and
 * sorting.
 */
#include "tray/AppIdentity.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

// Builds identities whose key is the name plus ".exe", in the order given.
std::vector<AppIdentity> Named(std::initializer_list<const char16_t*> names) {
  std::vector<AppIdentity> apps;
  for (const char16_t* name : names) apps.push_back({std::u16string(name) + u".exe", name});
  return apps;
}

// Four names are still written out. From five on, three are shown and the rest counted, so five
// gives "2 more" and the count is never 1.
TEST(JoinAppNamesTest, ShowsUpToFourNamesAndCountsTheRestFromFive) {
  const struct {
    std::vector<AppIdentity> apps;
    std::u16string joined;
  } cases[] = {
      {{}, u""},
      {Named({u"A"}), u"A"},
      {Named({u"A", u"B"}), u"A and B"},
      {Named({u"A", u"B", u"C"}), u"A, B and C"},
      {Named({u"A", u"B", u"C", u"D"}), u"A, B, C and D"},
      {Named({u"A", u"B", u"C", u"D", u"E"}), u"A, B, C and 2 more"},
      {Named({u"A", u"B", u"C", u"D", u"E", u"F"}), u"A, B, C and 3 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinAppNames(c.apps), c.joined) << c.apps.size() << " names";
  // Large counts keep all their digits.
  EXPECT_EQ(JoinAppNames(std::vector<AppIdentity>(1003, AppIdentity{u"x.exe", u"X"})), u"X, X, X and 1000 more");
}

// The key ".exe" stays whole, since dropping the suffix would leave an empty name. The suffix
// counts only at the end, so "tool.exe.bak" is unchanged.
TEST(DisplayNameFromKeyTest, DropsExeOnlyFromKeysLongerThanTheSuffix) {
  const struct {
    const char16_t* key;
    const char16_t* name;
  } cases[] = {
      {u"tool.exe", u"tool"},  {u"a.exe", u"a"},         {u".exe", u".exe"},
      {u"tool.com", u"tool.com"}, {u"tool.exe.bak", u"tool.exe.bak"}, {u"tool", u"tool"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayNameFromKey(c.key), c.name) << "key " << static_cast<int>(c.key[0]);
}

TEST(DistinctAppsTest, KeepsTheFirstWindowOfEachKeyAndSortsByLoweredDisplayName) {
  const std::vector<OpenApp> open = {
      {{u"writer.exe", u"writer"}, 40},
      {{u"notepad.exe", u"Notepad"}, 12},
      {{u"writer.exe", u"Writer second window"}, 41},
      {{u"abc.exe", u"ABC"}, 7},
      {{u"ab.exe", u"ab"}, 8},
  };
  const std::vector<AppIdentity> distinct = DistinctAppsByDisplayName(open);
  // Five windows hold four keys. Stops the test here on a wrong size, before the indexing below.
  ASSERT_EQ(distinct.size(), 4u);
  EXPECT_EQ(distinct[0].key, u"ab.exe");  // a prefix comes first
  EXPECT_EQ(distinct[1].key, u"abc.exe");
  EXPECT_EQ(distinct[2].key, u"notepad.exe");
  // The name shows which writer.exe window was kept: the first in the list, not the second.
  EXPECT_EQ(distinct[3].displayName, u"writer");
}

}  // namespace
}  // namespace tesselin
