// A learned-words file too large to reload within a key is read, parsed and
// made into the engines' learned lexicons on the background queue while
// typing goes on with the words the engines had; a later refresh takes the
// new words in whole. A word learned here in the meantime is kept.
#include <gtest/gtest.h>

#include <string>

#include "textservice/tests/ScenarioSupport.h"

namespace tesselin::scenario {
namespace {

// About 8 MiB of distinct filler words, each kept twice, then `tail`.
std::string LargeLearnedFile(const std::string& tail) {
  std::string text;
  for (unsigned i = 0; text.size() < (8u << 20); ++i) {
    std::string word = "zq";
    for (unsigned n = i; n > 0 || word.size() == 2; n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + "\n" + word + "\n";
  }
  return text + tail;
}

TEST(LearnedReloadScenario, ALargeFileIsTakenInAfterTheBackgroundAndWordsLearnedMeanwhileStay) {
  PrepareUserState();
  const HostKind kind = AllHostKinds().front();
  auto host = StartHost(kind);
  ASSERT_TRUE(host);
  // A new document comes with a new typing driver: keys() asks for the current one.
  const auto keys = [&host]() -> tsfhost::TypingDriver& { return host->keyboard(); };
  keys().Type(u"I saw wrold ");  // the first refresh loads the dictionaries
  ASSERT_EQ(host->context()->text(), u"I saw world ");

  PublishLearnedWordsFile(LargeLearnedFile("wrold\nwrold\n"));
  // The keys do not wait for the reload: the engines still have the old words.
  MoveToNewDocument(*host, kind);
  keys().Type(u"I saw wrold ");
  EXPECT_EQ(host->context()->text(), u"I saw world ");
  // Meanwhile "teh" is kept twice here, so it is learned.
  keys().Type(u"teh ");
  keys().Press(VK_BACK);
  keys().Type(u" teh ");
  keys().Press(VK_BACK);
  keys().Type(u" ");
  ASSERT_EQ(host->context()->text(), u"I saw world teh teh ");

  // Once the reload is in, the file's words count, and so does "teh".
  bool reloaded = false;
  for (int attempt = 0; attempt < 600 && !reloaded; ++attempt) {
    Sleep(100);
    MoveToNewDocument(*host, kind);
    keys().Type(u"I saw wrold ");
    reloaded = host->context()->text() == u"I saw wrold ";
  }
  ASSERT_TRUE(reloaded) << "the large file's words never reached the engines";
  MoveToNewDocument(*host, kind);
  keys().Type(u"I saw teh ");
  EXPECT_EQ(host->context()->text(), u"I saw teh ");
  PrepareUserState();
}

}  // namespace
}  // namespace tesselin::scenario
