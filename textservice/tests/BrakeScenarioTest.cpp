// The brake in a slow host: a refresh that takes a second (here: reloading a
// huge learned-words file that another process signalled) switches the text
// service off for the rest of the process, and every key then passes.
// Its own executable, since the brake holds for the whole process.
#include <gtest/gtest.h>

#include <string>

#include "common/win/LearnedWordsRewrite.h"
#include "common/win/SettingsWriter.h"
#include "textservice/tests/ScenarioSupport.h"

namespace tesselin::scenario {
namespace {

// Many distinct learnable words, each kept twice.
std::string HugeLearnedFile() {
  std::string bytes;
  std::string word = "qa";
  for (int i = 0; i < 40000; ++i) {
    word.resize(2);
    for (int n = i; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
    bytes += word + "\n" + word + "\n";
  }
  return bytes;
}

TEST(BrakeScenario, AVerySlowRefreshEngagesTheBrakeAndKeysThenPassUntouched) {
  PrepareUserState();
  auto host = StartHost(AllHostKinds().front());
  ASSERT_TRUE(host);
  auto& keys = host->keyboard();
  keys.Type(u"I saw teh ");  // the first refresh loads the dictionaries: exempt
  ASSERT_EQ(host->context()->text(), u"I saw the ");

  ASSERT_TRUE(ReplaceLearnedWordsFile(HugeLearnedFile()));
  SettingsWriter writer;
  writer.EnsureLanguageState();
  writer.BumpLearnedGeneration();
  keys.Type(u"a ");  // this refresh reloads the file: far over a second
  keys.Type(u"teh ");
  EXPECT_EQ(host->context()->text(), u"I saw the a teh ");

  // In any document kind and key pattern, for the rest of the process.
  host->context()->SetLockPolicy(tsfhost::LockPolicy::RefuseSync);
  keys.SetPattern(tsfhost::KeyCallPattern::EveryKey);
  keys.Type(u"wrold ");
  host->Pump();
  EXPECT_EQ(host->context()->text(), u"I saw the a teh wrold ");
  ReplaceLearnedWordsFile("");
}

}  // namespace
}  // namespace tesselin::scenario
