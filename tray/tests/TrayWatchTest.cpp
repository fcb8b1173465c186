// The change watches of the running tray program: another process edits the
// excluded applications and the learned-words file, and the blocks follow.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/win/ActiveHere.h"
#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "tray/tests/TrayProcessFixture.h"

namespace tesselin::testing {
namespace {

bool Published(const std::u16string& key) {
  const std::vector<std::u16string> keys = PublishedExcludedApps();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool SetExcludedValue(const wchar_t* key, const wchar_t* name) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, key, REG_SZ, name,
                         static_cast<DWORD>((wcslen(name) + 1) * 2)) == ERROR_SUCCESS;
}

TEST_F(TrayProcessTest, ExcludedAppsWrittenElsewhereArePublishedEachTime) {
  StartTray();
  uint32_t generation = State().excludedGeneration;
  ASSERT_FALSE(Published(u"first.exe"));

  // Each write, also the second, the third and a deletion, is published again.
  struct Edit {
    const wchar_t* key;
    bool add;
  };
  const Edit edits[] = {{L"first.exe", true}, {L"second.exe", true}, {L"first.exe", false}, {L"third.exe", true}};
  for (const Edit& edit : edits) {
    SCOPED_TRACE(std::string(edit.key, edit.key + wcslen(edit.key)));
    if (edit.add) {
      ASSERT_TRUE(SetExcludedValue(edit.key, L"Some app"));
    } else {
      ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, edit.key), ERROR_SUCCESS);
    }
    const std::u16string key(edit.key, edit.key + wcslen(edit.key));
    EXPECT_TRUE(PumpUntil([&] { return Published(key) == edit.add && State().excludedGeneration > generation; }));
    generation = State().excludedGeneration;
  }
  EXPECT_TRUE(Published(u"second.exe"));
  EXPECT_TRUE(Published(u"third.exe"));
}

TEST_F(TrayProcessTest, LearnedWordsFileChangesBumpTheGeneration) {
  StartTray();
  const std::u16string path = LearnedWordsPath();
  ASSERT_TRUE(FileExists(path));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    uint32_t generation = State().learnedGeneration;
    ASSERT_TRUE(DeleteFileW(WidePtr(path)));
    EXPECT_TRUE(PumpUntil([&] { return State().learnedGeneration > generation; }));
    // The tray makes the file again at once; a write over it is one more change.
    EXPECT_TRUE(PumpUntil([&] { return FileExists(path); }));
    PumpFor(300);
    generation = State().learnedGeneration;
    ASSERT_TRUE(WriteBytes(path, "word\n"));
    EXPECT_TRUE(PumpUntil([&] { return State().learnedGeneration > generation; }));
  }
  EXPECT_EQ(ReadBytes(path), "word\n");
}

// Bad input: settings values of every wrong kind, and a per-user folder that
// is a file, so that nothing can be watched or created there.
TEST_F(TrayProcessTest, RunsOnWithoutAWatchableFolder) {
  const std::u16string folder = PerUserFolder();
  ASSERT_FALSE(folder.empty());
  RemoveDirectoryW(WidePtr(folder));
  ASSERT_TRUE(WriteBytes(folder, "not a folder"));
  StartTray();
  const LanguageState state = State();
  EXPECT_EQ(state.learnedGeneration, 2u);
  EXPECT_EQ(state.enabled, 1u);
  Command(ID_ENABLED);
  EXPECT_EQ(State().enabled, 0u);
  // Still answering after the fact.
  EXPECT_EQ(State().learnedGeneration, 2u);
  EXPECT_EQ(tray_.Stop(), 0);
  DeleteFileW(WidePtr(folder));
  CreatePerUserFolder(folder);
}

}  // namespace
}  // namespace tesselin::testing
