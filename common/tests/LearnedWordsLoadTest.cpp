// Many processes append learned words while another forgets words every few
// milliseconds: nothing an append reported as written may be lost or torn.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "common/LearnedWords.h"
#include "common/Utf8.h"
#include "common/tests/StoreTestSupport.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/UserFolder.h"

namespace tesselin {
namespace {

constexpr int kAppenders = 8;
constexpr int kRecordsEach = 500;
constexpr int kSeededWords = 300;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(LearnedWordsLoad, ConcurrentAppendsSurviveForgets) {
  const std::u16string folder = PerUserFolder();
  testing::ClearUserState(folder);
  ASSERT_FALSE(EnsureLearnedWordsFile().empty());
  // Seeded words, learned twice each, for the forgetter to remove.
  LearnedWordsList seeded;
  for (int i = 0; i < kSeededWords; ++i) seeded.push_back({Wide("seed" + std::to_string(10000 + i)), 2});
  ASSERT_TRUE(ReplaceLearnedWordsFile(SerializeLearnedWords(seeded)));

  const std::u16string stopName = u"Local\\TesselinLoadTestStop";
  UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, WidePtr(stopName)));
  ASSERT_TRUE(stop.Valid());
  const std::u16string forgetOut = testing::TempFilePath(u"tesselin_load_forget.txt");
  UniqueHandle forgetter = testing::StartChild(u"forget " + stopName + u" seed " + Wide(std::to_string(kSeededWords)) +
                                               u" \"" + forgetOut + u"\"");
  ASSERT_TRUE(forgetter.Valid());

  std::vector<UniqueHandle> appenders;
  std::vector<std::u16string> appendOuts;
  for (int p = 0; p < kAppenders; ++p) {
    const std::u16string prefix = Wide(std::string("p") + static_cast<char>('a' + p));
    appendOuts.push_back(testing::TempFilePath((u"tesselin_load_" + prefix + u".txt").c_str()));
    appenders.push_back(testing::StartChild(u"append " + prefix + u" " + Wide(std::to_string(kRecordsEach)) + u" \"" +
                                            appendOuts.back() + u"\""));
    ASSERT_TRUE(appenders.back().Valid());
  }
  std::vector<HANDLE> handles;
  for (const auto& a : appenders) handles.push_back(a.Get());
  ASSERT_EQ(WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, 120000),
            static_cast<DWORD>(WAIT_OBJECT_0));
  SetEvent(stop.Get());
  ASSERT_EQ(WaitForSingleObject(forgetter.Get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));

  // What the appenders were told was written, word by word with its lines.
  std::map<std::u16string, int> written;
  int records = 0;
  int lines = 0;
  for (const auto& out : appendOuts) {
    for (const std::string& line : testing::ReadLines(out)) {
      std::istringstream fields(line);
      std::string word;
      int count = 0;
      fields >> word >> count;
      written[Wide(word)] = count;
      ++records;
      lines += count;
    }
    DeleteFileW(WidePtr(out));
  }
  std::set<std::u16string> forgotten;
  std::map<std::string, int> forgetStats;
  for (const std::string& line : testing::ReadLines(forgetOut)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) {
      forgotten.insert(Wide(line));
    } else {
      forgetStats[line.substr(0, space)] = std::stoi(line.substr(space + 1));
    }
  }
  DeleteFileW(WidePtr(forgetOut));

  const std::string bytes = testing::ReadBytes(folder + u"\\learned_words.txt");
  const LearnedWordsList list = ParseLearnedWords(bytes);
  // Every line in the file is one whole record line of a known word.
  std::string expectedLines;
  size_t fileLines = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "last line torn";
    const std::u16string word = DecodeUtf8(std::string_view(bytes).substr(start, end - start));
    ASSERT_TRUE(IsLearnableWord(word)) << "torn line at byte " << start;
    ASSERT_TRUE(written.count(word) || word.rfind(u"seed", 0) == 0) << "unexpected line at byte " << start;
    ++fileLines;
    start = end + 1;
  }
  for (const auto& [word, count] : written) {
    EXPECT_EQ(LearnedCount(list, word), count) << std::string(word.begin(), word.end());
  }
  for (const auto& word : forgotten) EXPECT_EQ(LearnedCount(list, word), 0) << std::string(word.begin(), word.end());
  for (const auto& entry : list) {
    if (entry.word.rfind(u"seed", 0) == 0 && !forgotten.count(entry.word)) {
      EXPECT_EQ(entry.count, 2);
    }
  }
  EXPECT_GT(forgetStats["calls"], 0);
  EXPECT_FALSE(forgotten.empty());

  std::cout << "appended records reported written: " << records << " of " << kAppenders * kRecordsEach << " ("
            << lines << " lines); forget calls: " << forgetStats["calls"] << ", failed: " << forgetStats["failures"]
            << ", seeded words forgotten: " << forgotten.size() << " of " << kSeededWords
            << "; lines in file: " << fileLines << "\n";
  testing::ClearUserState(folder);
}

}  // namespace
}  // namespace tesselin
