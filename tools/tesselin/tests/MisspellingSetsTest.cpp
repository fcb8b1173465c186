// The development sets of real misspellings: how the superseded spellings are
// paired with the current ones, and what the sets leave out.
#include "tools/tesselin/MisspellingSets.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Utf8.h"
#include "engine/tests/TestEngineFixture.h"
#include "engine/tests/TestFolder.h"

namespace tesselin {
namespace {

using dictbuild::Misspelling;

std::string Pair(const Misspelling& m) { return EncodeUtf8(m.first) + "->" + EncodeUtf8(m.second); }

TEST(MisspellingSetsTest, SupersededSpellingsPairWithTheNearestCurrentSpelling) {
  TestFolder folder;
  const std::u16string path = folder.Write(
      "de-en",
      "# a comment :: line\n"
      // The old spelling beside the new one, a synonym after it, and a
      // plural group without a mark.
      "Abschlussfeier {f}; Abschlu\xC3\x9F" "feier {f} [alt]; Abschlussveranstaltung {f} | Abschlussfeiern {pl} :: "
      "final ceremony\n"
      // The new spelling after the old one, a synonym before both.
      "Hinweis {m}; Tipp {m}; Tip {m} [alt] :: hint\n"
      // No unmarked term near enough (four plain edits): no pair.
      "Gr\xC3\xA4uel {m}; Greuelxyz {m} [alt] :: horror\n"
      // Several words, or the old one alone: no pair.
      "rau sein; rauh sein [alt] :: to be rough\n"
      "Schiffahrt {f} [alt] :: shipping\n"
      // Marks in round brackets and an old form of a verb.
      "plazieren {vt} (etw.); platzieren {vt} :: to place\n"
      "plazieren {vt} [alt]; platzieren {vt} :: to place\n");
  const auto pairs = ReadSupersededSpellings(EncodeUtf8(path));
  ASSERT_TRUE(pairs);
  std::vector<std::string> got;
  for (const Misspelling& m : *pairs) got.push_back(Pair(m));
  EXPECT_EQ(got, (std::vector<std::string>{"Abschlu\xC3\x9F" "feier->Abschlussfeier", "Tip->Tipp",
                                           "plazieren->platzieren"}));
  EXPECT_FALSE(ReadSupersededSpellings(EncodeUtf8(path) + ".missing"));
}

TEST(MisspellingSetsTest, UnshippedMisspellingsLeaveOutWhatTheListsHold) {
  TestDictionaries lists;
  lists.words = "available 1000\nbusiness 900\nteh 5\n";
  lists.names = "Avail 10\n";
  TestEngine engine(lists);
  ASSERT_TRUE(engine.Loaded());
  const std::vector<Misspelling> list = {
      {u"abialble", u"available"},  // kept
      {u"abialble", u"available"},  // the same mistake again
      {u"buisness", u"business"},   // a shipped table holds it
      {u"teh", u"the"},             // a listed word
      {u"avail", u"available"},     // a listed name
      {u"bizness", u"businesses"},  // a correction the list lacks
      {u"bus-ness", u"business"},   // not letters only
      {u"Bisness", u"business"},    // kept, as written
  };
  std::vector<std::string> got;
  for (const Misspelling& m : UnshippedMisspellings(engine.Engine(), list, {u"buisness"})) got.push_back(Pair(m));
  EXPECT_EQ(got, (std::vector<std::string>{"abialble->available", "Bisness->business"}));
}

TEST(MisspellingSetsTest, ContractionKeysAreLowerCasedFirstTokens) {
  TestFolder folder;
  const std::u16string path = folder.Write("c.txt", "Dont don't\nteh\tthe\n\n  da\xC3\x9F dass\nalone\nalone2 \n");
  const auto keys = ContractionKeys(EncodeUtf8(path));
  EXPECT_EQ(keys, (std::unordered_set<std::u16string>{u"dont", u"teh", u"da\u00DF"}));
  EXPECT_TRUE(ContractionKeys(EncodeUtf8(path) + ".missing").empty());
}

}  // namespace
}  // namespace tesselin
