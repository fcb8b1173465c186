#include "tools/dictbuild/MisspellingList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace tesselin::dictbuild {
namespace {

using ::testing::ElementsAre;
using Entry = std::pair<std::u16string, std::u16string>;

TEST(ReadMisspellingList, ReadsBothFormatsAndOnlySingleCorrections) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("misspellings_test_" + std::to_string(std::random_device()()));
  std::ofstream(path, std::ios::binary) << "# mistake||correction\n"
                                           "\n"
                                           "abandonned||abandoned\r\n"
                                           "acheive->achieve\n"
                                           "abotu->about, abbot,\n"   // two corrections
                                           "ans->and,\n"              // a trailing comma lists more
                                           " aquire || acquire \n"
                                           "nothing here\n"
                                           "->orphan\n";
  const auto list = ReadMisspellingList(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(list);
  EXPECT_THAT(*list, ElementsAre(Entry{u"abandonned", u"abandoned"}, Entry{u"acheive", u"achieve"},
                                 Entry{u"aquire", u"acquire"}));
  EXPECT_FALSE(ReadMisspellingList("/nonexistent/misspellings"));
}

Dictionary SmallEnglish() {
  Dictionary d;
  d.main = {{u"achieve", 90000}, {u"receive", 80000}, {u"English", 70000}, {u"their", 900000},
            {u"ther", 40}, {u"weird", 50000}, {u"like", 450000}, {u"link", 50000}, {u"build", 90000},
            {u"built", 480000}, {u"any", 800000}, {u"and", 9000000}, {u"angle", 26000}};
  d.names = {{u"Acheson", 500}};
  d.abbreviations = {u"acct"};
  d.countsOnly = {{u"teh", 5000}};  // a name kept out of the names list, common
  return d;
}

TEST(UsableMisspellings, KeysOurListsLackAndCorrectionsTheMainListKnows) {
  const Dictionary d = SmallEnglish();
  const auto usable = UsableMisspellings(
      d, {{u"acheive", u"achieve"},
          {u"ther", u"their"},        // a listed word is no misspelling
          {u"acheson", u"achieve"},   // nor a listed name
          {u"acct", u"account"},      // nor an abbreviation
          {u"recieve", u"receive"},
          {u"recieve", u"relieve"},   // the first entry of a key wins
          {u"recive", u"recieve"},    // a correction the main list lacks
          {u"englsih", u"English"},   // kept as written
          {u"Wierd", u"weird"},       // a capitalised key cannot be typed as one
          {u"thier", u"their own"},   // nor several words
          {u"lik", u"link"},          // typed on the way to the commoner "like"
          {u"buil", u"build"},        // the correction goes on from the mistake
          {u"ang", u"and"}});         // "angle" and "any" are not three times "and"
  EXPECT_THAT(usable, ElementsAre(Entry{u"acheive", u"achieve"}, Entry{u"recieve", u"receive"},
                                  Entry{u"englsih", u"English"}, Entry{u"buil", u"build"},
                                  Entry{u"ang", u"and"}));
}

TEST(AddMisspellings, ComeAfterTheContractionsAndNeverTakeACommonKey) {
  Dictionary d = SmallEnglish();
  d.contractions = {{u"recieve", u"receive"}};
  const size_t added = AddMisspellings(d, {{u"recieve", u"relieve"}, {u"teh", u"their"}, {u"acheive", u"achieve"}});
  EXPECT_EQ(added, 1u);
  EXPECT_THAT(d.contractions, ElementsAre(Entry{u"recieve", u"receive"}, Entry{u"acheive", u"achieve"}));
}

}  // namespace
}  // namespace tesselin::dictbuild
