// DownloadUpdate and RunUpdateInstaller against the loopback HTTPS server:
// what is stored, what is posted, and what may start.
#include <gtest/gtest.h>

#include <string>

#include "updater/win/InstallerFile.h"
#include "updater/win/UpdateCrypto.h"
#include "updater/win/Updater.h"
#include "updater/tests/UpdaterTestSupport.h"

namespace tesselin {
namespace {

using testing::MessageWindow;
using testing::TestServer;

UpdateOffer OfferFor(std::string_view path, std::string digest) {
  const std::wstring url = TestServer::Get().Url(path);
  return UpdateOffer{"9.9", std::string(url.begin(), url.end()), std::move(digest), std::vector<unsigned char>(64)};
}

std::string Filler(size_t size, char seed) {
  std::string bytes(size, seed);
  for (size_t i = 0; i < size; i += 4093) bytes[i] = static_cast<char>(i >> 12);
  return bytes;
}

bool CanOpen(const std::wstring& path, DWORD access, DWORD share) {
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

enum class Digest { kOfTheBody, kUpperCase, kOfOtherBytes };

struct DownloadCase {
  const char* name;
  std::string body;   // served
  const char* query;  // added to the URL
  Digest digest;
  bool ready;
};

TEST(DownloadUpdate, StoresOnlyAnInstallerThatMatchesItsDigest) {
  const DownloadCase cases[] = {
      {"digest matches", Filler(300000, 'a'), "", Digest::kOfTheBody, true},
      {"exactly 64 MiB", Filler(kInstallerMaxBytes, 'b'), "", Digest::kOfTheBody, true},
      {"64 MiB and one byte", Filler(kInstallerMaxBytes + 1, 'c'), "", Digest::kOfTheBody, false},
      {"digest of other bytes", Filler(1000, 'd'), "", Digest::kOfOtherBytes, false},
      {"upper-case digest", Filler(1000, 'd'), "", Digest::kUpperCase, false},
      {"body cut short", Filler(300000, 'e'), "?cut=70000", Digest::kOfTheBody, false},
  };
  MessageWindow window;
  for (const DownloadCase& c : cases) {
    const std::wstring folder = testing::FreshFolder(L"download");
    const std::wstring path = folder + L"\\Tesselin-Update.exe";
    TestServer::Get().Put("download/setup.exe", c.body);
    std::string digest = Sha256Hex(c.digest == Digest::kOfOtherBytes ? c.body + "x" : c.body);
    if (c.digest == Digest::kUpperCase) {
      for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    Updater updater(testing::TestConfig("none", "1.0", path));
    updater.DownloadUpdate(window.Handle(), OfferFor(std::string("download/setup.exe") + c.query, digest));
    EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), c.ready ? kUpdateDownloadReady : kUpdateDownloadFailed) << c.name;
    const std::optional<std::string> stored = testing::ReadWholeFile(path);
    if (c.ready) {
      EXPECT_TRUE(stored && *stored == c.body) << c.name;
    } else {
      EXPECT_FALSE(stored) << c.name << ": nothing is stored";
    }
    TestServer::Get().Remove("download/setup.exe");
  }
}

TEST(DownloadUpdate, ReportsFailureWhenTheFileCannotBeWritten) {
  MessageWindow window;
  const std::string body = Filler(5000, 'f');
  TestServer::Get().Put("download/small.exe", body);
  const UpdateOffer offer = OfferFor("download/small.exe", Sha256Hex(body));
  const std::wstring folder = testing::FreshFolder(L"locked");

  // Another program has the installer file open.
  const std::wstring locked = folder + L"\\Tesselin-Update.exe";
  testing::WriteWholeFile(locked, "old installer");
  HANDLE other = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  Updater(testing::TestConfig("none", "1.0", locked)).DownloadUpdate(window.Handle(), offer);
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
  CloseHandle(other);
  EXPECT_EQ(testing::ReadWholeFile(locked), "old installer");

  // The per-user folder is missing, or the known folder was not found.
  for (const std::wstring& path : {folder + L"\\absent\\Tesselin-Update.exe", std::wstring()}) {
    Updater(testing::TestConfig("none", "1.0", path)).DownloadUpdate(window.Handle(), offer);
    EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
  }
  // Nothing to download.
  Updater(testing::TestConfig("none", "1.0", locked)).DownloadUpdate(window.Handle(),
                                                                       OfferFor("download/absent.exe", Sha256Hex("")));
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
}

std::wstring RecorderPath() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"updater_installer_recorder.exe";
}

std::optional<std::string> WaitForFile(const std::wstring& path, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < deadline) {
    if (std::optional<std::string> text = testing::ReadWholeFile(path)) return text;
    Sleep(50);
  }
  return std::nullopt;
}

TEST(RunUpdateInstaller, StartsTheCheckedInstallerHiddenWithTheSilentParameters) {
  MessageWindow window;
  const std::optional<std::string> recorder = testing::ReadWholeFile(RecorderPath());
  ASSERT_TRUE(recorder);
  TestServer::Get().Put("download/recorder.exe", *recorder);
  const std::wstring folder = testing::FreshFolder(L"run");
  const std::wstring path = folder + L"\\Tesselin-Update.exe";
  const std::wstring record = folder + L"\\installer-run.txt";
  Updater updater(testing::TestConfig("none", "1.0", path));

  // Nothing downloaded and checked: nothing starts, not even a file that
  // happens to lie there.
  testing::WriteWholeFile(path, *recorder);
  EXPECT_FALSE(updater.RunUpdateInstaller(window.Handle()));
  Sleep(300);
  EXPECT_FALSE(testing::ReadWholeFile(record));

  updater.DownloadUpdate(window.Handle(), OfferFor("download/recorder.exe", Sha256Hex(*recorder)));
  ASSERT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  // Until it starts, the checked file can be read but not changed, moved or
  // deleted by anyone.
  EXPECT_TRUE(CanOpen(path, GENERIC_READ, FILE_SHARE_READ));
  EXPECT_FALSE(CanOpen(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  EXPECT_FALSE(CanOpen(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  EXPECT_FALSE(MoveFileExW(path.c_str(), (folder + L"\\moved.exe").c_str(), MOVEFILE_REPLACE_EXISTING));

  ASSERT_TRUE(updater.RunUpdateInstaller(window.Handle()));
  const std::optional<std::string> run = WaitForFile(record, 60000);
  ASSERT_TRUE(run);
  EXPECT_EQ(*run, "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART\n" + std::to_string(SW_HIDE) + "\n");
  // Started once: the hold is given up, and a second start needs a new check.
  EXPECT_FALSE(updater.RunUpdateInstaller(window.Handle()));
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!DeleteFileW(path.c_str()) && GetTickCount64() < deadline) Sleep(50);
  EXPECT_FALSE(testing::ReadWholeFile(path)) << "the file is free once the installer has started and ended";
}

}  // namespace
}  // namespace tesselin
