#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "common/tests/StoreTestSupport.h"
#include "common/win/Diagnostics.h"
#include "common/win/Settings.h"
#include "common/win/SettingsReader.h"
#include "common/win/SettingsWriter.h"
#include "common/win/UserFolder.h"

namespace tesselin {
namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::WriteBytes;

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ClearUserState(PerUserFolder());
    path_ = PerUserFolder() + u"\\diagnostics.log";
  }
  void TearDown() override { testing::ClearUserState(PerUserFolder()); }

  std::u16string path_;
};

TEST_F(DiagnosticsTest, SwitchingOnCreatesFileAndOffKeepsIt) {
  EXPECT_EQ(DiagnosticsPath(), path_);
  SettingsWriter settings;
  settings.NormaliseSettings();
  ASSERT_FALSE(FileExists(path_));
  SetDiagnostics(settings, true);
  EXPECT_TRUE(ReadDiagnosticsSetting());
  ASSERT_TRUE(FileExists(path_));
  EXPECT_EQ(ReadBytes(path_), "");
  LanguageState state;
  ASSERT_EQ(ReadLanguageState(state), BlockRead::Read);
  EXPECT_EQ(state.diagnostics, 1u);

  ASSERT_TRUE(WriteBytes(path_, "kept\n"));
  SetDiagnostics(settings, false);
  EXPECT_FALSE(ReadDiagnosticsSetting());
  EXPECT_EQ(ReadBytes(path_), "kept\n");
  ASSERT_EQ(ReadLanguageState(state), BlockRead::Read);
  EXPECT_EQ(state.diagnostics, 0u);
}

TEST_F(DiagnosticsTest, EmptyingCreatesOrTruncatesUnderTheLock) {
  EXPECT_EQ(EnsureDiagnosticsFile(), path_);
  DeleteFileW(WidePtr(path_));
  EXPECT_TRUE(ClearDiagnosticsFile());
  ASSERT_TRUE(FileExists(path_));
  EXPECT_EQ(ReadBytes(path_), "");

  ASSERT_TRUE(WriteBytes(path_, "some lines\n"));
  {
    UniqueHandle held(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread other([&] {
      NamedMutexHold lock(kDiagnosticsMutexName, INFINITE);
      SetEvent(held.Get());
      WaitForSingleObject(release.Get(), INFINITE);
    });
    WaitForSingleObject(held.Get(), INFINITE);
    EXPECT_FALSE(ClearDiagnosticsFile());
    SetEvent(release.Get());
    other.join();
  }
  EXPECT_EQ(ReadBytes(path_), "some lines\n");
  EXPECT_TRUE(ClearDiagnosticsFile());
  EXPECT_EQ(ReadBytes(path_), "");
}

}  // namespace
}  // namespace tesselin
