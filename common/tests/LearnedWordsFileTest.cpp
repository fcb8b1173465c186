#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "common/LearnedWords.h"
#include "common/tests/StoreTestSupport.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/UserFolder.h"

namespace tesselin {
namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::WriteBytes;

// Another writer holding the learned-words mutex until released.
class ForeignWriter {
 public:
  ForeignWriter() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), held_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
      NamedMutexHold lock(kLearnedWordsMutexName, INFINITE);
      SetEvent(held_.Get());
      WaitForSingleObject(release_.Get(), INFINITE);
    });
    WaitForSingleObject(held_.Get(), INFINITE);
  }
  ~ForeignWriter() {
    SetEvent(release_.Get());
    thread_.join();
  }

 private:
  UniqueHandle release_;
  UniqueHandle held_;
  std::thread thread_;
};

class LearnedWordsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = PerUserFolder();
    ASSERT_FALSE(folder_.empty());
    path_ = folder_ + u"\\learned_words.txt";
    testing::ClearUserState(folder_);
  }
  void TearDown() override { testing::ClearUserState(folder_); }

  std::u16string folder_;
  std::u16string path_;
};

TEST_F(LearnedWordsFileTest, EnsureMakesEmptyFileAndAppendNeedsIt) {
  EXPECT_EQ(LearnedWordsPath(), path_);
  EXPECT_FALSE(AppendLearnedWordRecord(WordRecordLine(u"teh")));
  EXPECT_FALSE(FileExists(path_)) << "an append never creates the file";
  EXPECT_EQ(EnsureLearnedWordsFile(), folder_);
  ASSERT_TRUE(FileExists(path_));
  EXPECT_EQ(ReadBytes(path_), "");
  EXPECT_TRUE(AppendLearnedWordRecord(WordRecordLine(u"teh") + WordRecordLine(u"teh")));
  EXPECT_TRUE(AppendLearnedWordRecord(TakeBackRecordLine(u"don\u2019t")));
  EXPECT_EQ(ReadBytes(path_), "teh\nteh\n-don't\n");
  // Ensuring again keeps what is there.
  EnsureLearnedWordsFile();
  EXPECT_EQ(ReadLearnedWordsFile(), "teh\nteh\n-don't\n");
}

TEST_F(LearnedWordsFileTest, WritersFailWhileAnotherHoldsTheLock) {
  EnsureLearnedWordsFile();
  ASSERT_TRUE(WriteBytes(path_, "keep\nkeep\n"));
  {
    ForeignWriter other;
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(AppendLearnedWordRecord("teh\n"));
    EXPECT_GE(GetTickCount64() - start, 150u) << "waits about 200 ms first";
    EXPECT_FALSE(ReplaceLearnedWordsFile("new\n"));
    EXPECT_FALSE(ForgetLearnedWords({u"keep"}));
  }
  EXPECT_EQ(ReadBytes(path_), "keep\nkeep\n");
  EXPECT_FALSE(FileExists(path_ + u".new"));
}

TEST_F(LearnedWordsFileTest, ReadSizeLimit) {
  EnsureLearnedWordsFile();
  std::string bytes(kLearnedWordsFileLimit - 1, 'a');
  bytes.replace(0, 6, "hello\n");
  ASSERT_TRUE(WriteBytes(path_, bytes));
  EXPECT_EQ(ReadLearnedWordsFile().size(), kLearnedWordsFileLimit - 1);
  bytes.push_back('\n');
  ASSERT_TRUE(WriteBytes(path_, bytes));
  EXPECT_EQ(ReadLearnedWordsFile(), "");
  std::string read;
  EXPECT_EQ(ReadLearnedWordsBytes(path_, read), WholeFileRead::Incomplete);
  // Forget would rewrite from nothing and drop every word: it refuses.
  EXPECT_FALSE(ForgetLearnedWords({u"hello"}));
  EXPECT_EQ(ReadBytes(path_).size(), kLearnedWordsFileLimit);
}

TEST_F(LearnedWordsFileTest, ReplaceAndForget) {
  EXPECT_TRUE(ReplaceLearnedWordsFile("hello\nhello\n\xC3\x9C" "ber\n"));
  EXPECT_EQ(ReadBytes(path_), "hello\nhello\n\xC3\x9C" "ber\n");
  EXPECT_FALSE(FileExists(path_ + u".new"));

  ASSERT_TRUE(WriteBytes(path_, "hello\nteh\nhello\n\xC3\xBC" "ber\n\xC3\xBC" "ber\nkeep\n-keep\nother\r\nbad line\nother\n"));
  EXPECT_TRUE(ForgetLearnedWords({u"HELLO", u"\u00DCBER"}));
  EXPECT_EQ(ReadBytes(path_), "teh\nother\nother\n");
  EXPECT_FALSE(FileExists(path_ + u".new"));

  EXPECT_TRUE(ForgetAllLearnedWords());
  ASSERT_TRUE(FileExists(path_));
  EXPECT_EQ(ReadBytes(path_), "");
}

TEST_F(LearnedWordsFileTest, ReplaceFailureLeavesOldFileAndNoNewFile) {
  EnsureLearnedWordsFile();
  ASSERT_TRUE(WriteBytes(path_, "old\n"));
  // A folder in the way of the ".new" file makes its creation fail.
  ASSERT_TRUE(CreateDirectoryW(WidePtr(path_ + u".new"), nullptr));
  EXPECT_FALSE(ReplaceLearnedWordsFile("new\n"));
  RemoveDirectoryW(WidePtr(path_ + u".new"));
  EXPECT_EQ(ReadBytes(path_), "old\n");
  EXPECT_FALSE(FileExists(path_ + u".new"));
}

TEST_F(LearnedWordsFileTest, FolderWatchSeesAppends) {
  EnsureLearnedWordsFile();
  FolderChangeWatch watch = WatchLearnedWordsFolder();
  ASSERT_TRUE(watch.Valid());
  ASSERT_TRUE(AppendLearnedWordRecord("teh\n"));
  EXPECT_EQ(WaitForSingleObject(watch.Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(FindNextChangeNotification(watch.Get()));
  ASSERT_TRUE(ForgetAllLearnedWords());
  EXPECT_EQ(WaitForSingleObject(watch.Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

}  // namespace
}  // namespace tesselin
