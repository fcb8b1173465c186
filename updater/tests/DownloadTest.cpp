// DownloadUpdate and RunUpdateInstaller against the loopback HTTPS server:
// what is stored where, what is posted, and what may start.
#include <windows.h>
#include <aclapi.h>
#include <gtest/gtest.h>

#include <string>

#include "updater/tests/UpdaterTestSupport.h"
#include "updater/win/InstallerFile.h"
#include "updater/win/UpdateCrypto.h"
#include "updater/win/Updater.h"

namespace tesselin {
namespace {

using testing::MessageWindow;
using testing::TestServer;

// The URL is narrowed one character at a time, which keeps it intact only while it is plain ASCII.
// The signature is 64 zero bytes, merely the length that a parsed manifest yields, so these offers
// exercise the digest, size and version rules and not the signature. The default version 9.9 lies
// above the 1.0 given to the test configuration.
UpdateOffer OfferFor(std::string_view path, std::string digest, std::string version = "9.9") {
  const std::wstring url = TestServer::Get().Url(path);
  return UpdateOffer{std::move(version), std::string(url.begin(), url.end()), std::move(digest),
                     std::vector<unsigned char>(64)};
}

// Overwrites the byte at each multiple of 4093 with its offset divided by 4096, so a lost or
// repeated block shows up in the comparison. Offsets 0 and 4093 get 0, 8186 gets 1 and 12279 gets
// 2. Because 4093 does not divide a power-of-two buffer size, the marks drift against buffer
// boundaries. A body shorter than 4094 bytes has just its first byte marked.
std::string Filler(size_t size, char seed) {
  std::string bytes(size, seed);
  for (size_t i = 0; i < size; i += 4093) bytes[i] = static_cast<char>(i >> 12);
  return bytes;
}

// OPEN_EXISTING keeps the probe from creating the file it asks about. A false result covers a
// missing file as well as a refused one, so a check that expects refusal needs a successful open
// of the same path beside it.
bool CanOpen(const std::wstring& path, DWORD access, DWORD share, DWORD flags = 0) {
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Selects the digest text put in the offer; the served body is the same whichever is chosen.
enum class Digest { kOfTheBody, kUpperCase, kOfOtherBytes };

struct DownloadCase {
  const char* name;
  std::string body;   // served
  const char* query;  // added to the URL
  Digest digest;
  // Empty means that the download must succeed and leave one installer; otherwise it is the exact
  // reason expected from LastFailure.
  std::optional<UpdateFailure> failure;
};

// Apart from the two digest cases, each offer carries the correct digest of the full body. The
// body of 64 MiB and one byte can therefore be refused only for its size, and the shortened one
// must be reported as cut short and not as a digest mismatch.
TEST(DownloadUpdate, StoresOnlyAnInstallerThatMatchesItsDigest) {
  const DownloadCase cases[] = {
      {"digest matches", Filler(300000, 'a'), "", Digest::kOfTheBody, std::nullopt},
      {"exactly 64 MiB", Filler(kInstallerMaxBytes, 'b'), "", Digest::kOfTheBody, std::nullopt},
      {"64 MiB and one byte", Filler(kInstallerMaxBytes + 1, 'c'), "", Digest::kOfTheBody, UpdateFailure::kTooLarge},
      {"digest of other bytes", Filler(1000, 'd'), "", Digest::kOfOtherBytes, UpdateFailure::kDigest},
      {"upper-case digest", Filler(1000, 'd'), "", Digest::kUpperCase, UpdateFailure::kDigest},
      {"body cut short", Filler(300000, 'e'), "?cut=70000", Digest::kOfTheBody, UpdateFailure::kCutShort},
  };
  MessageWindow window;
  for (const DownloadCase& c : cases) {
    // The test does not create Updates itself; DownloadUpdate has to make that last level.
    const std::wstring downloads = testing::FreshFolder(L"download") + L"\\Updates";
    TestServer::Get().Put("download/setup.exe", c.body);
    // Adding one byte before hashing gives a well-formed digest that cannot match: the server
    // sends 1000 bytes while the digest covers 1001.
    std::string digest = Sha256Hex(c.digest == Digest::kOfOtherBytes ? c.body + "x" : c.body);
    if (c.digest == Digest::kUpperCase) {
      // The digest still names the right bytes, but the expected text is lower-case hexadecimal
      // and the comparison is exact. The cast to unsigned char is needed because toupper is
      // undefined for negative values.
      for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    Updater updater(testing::TestConfig("none", "1.0", downloads));
    updater.DownloadUpdate(window.Handle(), OfferFor(std::string("download/setup.exe") + c.query, digest));
    // The posted message marks the end of the download, so LastFailure and the folder contents are
    // looked at only after this wait.
    EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), c.failure ? kUpdateDownloadFailed : kUpdateDownloadReady) << c.name;
    EXPECT_EQ(updater.LastFailure(), c.failure) << c.name;
    const std::vector<std::wstring> stored = testing::DownloadedInstallers(downloads);
    if (!c.failure) {
      ASSERT_EQ(stored.size(), 1u) << c.name;
      // Compared inside EXPECT_TRUE, so a mismatch does not print two bodies of up to 64 MiB.
      EXPECT_TRUE(testing::ReadWholeFile(stored[0]) == c.body) << c.name;
    } else {
      EXPECT_TRUE(testing::FoldersIn(downloads).empty()) << c.name << ": nothing is left behind";
    }
    TestServer::Get().Remove("download/setup.exe");
  }
}

// Downloads the same offer twice with one Updater. Since the body and digest do not change, a
// differing folder name can come only from the naming of the folder itself.
TEST(DownloadUpdate, EachDownloadGoesIntoAFreshPrivateFolderAndReplacesTheLast) {
  MessageWindow window;
  const std::string body = Filler(5000, 'p');
  TestServer::Get().Put("download/private.exe", body);
  const std::wstring downloads = testing::FreshFolder(L"private") + L"\\Updates";
  Updater updater(testing::TestConfig("none", "1.0", downloads));
  std::vector<std::wstring> names;
  for (int i = 0; i < 2; ++i) {
    updater.DownloadUpdate(window.Handle(), OfferFor("download/private.exe", Sha256Hex(body)));
    ASSERT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
    const std::vector<std::wstring> folders = testing::FoldersIn(downloads);
    ASSERT_EQ(folders.size(), 1u) << "the earlier download is gone";
    // FoldersIn gives full paths; skipping the parent's length and one backslash leaves the bare
    // folder name.
    names.push_back(folders[0].substr(downloads.size() + 1));
  }
  for (const std::wstring& name : names) {
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of(L"0123456789abcdef"), std::wstring::npos);
  }
  EXPECT_NE(names[0], names[1]);

  // Only the user and the system are let in, to the folder and the file.
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // TokenUser returns a TOKEN_USER followed by the SID it points to. A SID takes at most 68 bytes,
  // so 256 bytes hold both. The SID pointer taken below points into this vector, which must
  // outlive the loop over the paths.
  std::vector<unsigned char> user(256);
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size));
  CloseHandle(token);
  const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  std::vector<unsigned char> system(SECURITY_MAX_SID_SIZE);
  // Goes in as the capacity of the buffer and comes back as the length of the SID.
  DWORD systemSize = static_cast<DWORD>(system.size());
  ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, system.data(), &systemSize));
  const std::wstring folder = testing::FoldersIn(downloads)[0];
  for (const std::wstring& path : {downloads, folder, folder + L"\\Tesselin-Update.exe"}) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The list returned in acl lies inside descriptor, so only descriptor is freed, and only after
    // the last entry has been looked at.
    ASSERT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                                    nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    // A null list would mean full access for everyone, unlike an empty list, which admits nobody.
    ASSERT_NE(acl, nullptr);
    bool sawUser = false;
    bool sawSystem = false;
    for (WORD i = 0; i < acl->AceCount; ++i) {
      void* ace = nullptr;
      ASSERT_TRUE(GetAce(acl, i, &ace));
      const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      // Must hold before SidStart is read, because the position of the SID depends on the entry
      // type.
      ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
      // SidStart is the first DWORD of a SID stored inside the entry itself, so its address serves
      // as the SID pointer.
      const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
      sawUser = sawUser || EqualSid(sid, userSid);
      sawSystem = sawSystem || EqualSid(sid, system.data());
      EXPECT_TRUE(EqualSid(sid, userSid) || EqualSid(sid, system.data())) << "an entry for someone else";
    }
    EXPECT_TRUE(sawUser && sawSystem);
    // Together with the checks above, this means one entry for the user and one for the system.
    // Entries inherited from the parent folder would be counted here too.
    EXPECT_EQ(acl->AceCount, 2);
    LocalFree(descriptor);
  }
}

// Separates a failure to store from a failure to fetch: the first two downloads have a valid offer
// but no usable folder, the last has a usable folder but nothing on the server.
TEST(DownloadUpdate, ReportsFailureWhenNothingCanBeStored) {
  MessageWindow window;
  const std::string body = Filler(5000, 'f');
  TestServer::Get().Put("download/small.exe", body);
  const UpdateOffer offer = OfferFor("download/small.exe", Sha256Hex(body));
  const std::wstring folder = testing::FreshFolder(L"locked");
  // The per-user folder is missing, or the known folder was not found.
  for (const std::wstring& downloads : {folder + L"\\absent\\Updates", std::wstring()}) {
    Updater updater(testing::TestConfig("none", "1.0", downloads));
    updater.DownloadUpdate(window.Handle(), offer);
    EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
    EXPECT_EQ(updater.LastFailure(), UpdateFailure::kStorage);
  }
  // Nothing to download.
  Updater updater(testing::TestConfig("none", "1.0", folder + L"\\Updates"));
  // This path was never put on the server, so the request ends with an error status before there
  // is a body to hash.
  updater.DownloadUpdate(window.Handle(), OfferFor("download/absent.exe", Sha256Hex("")));
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
  EXPECT_EQ(updater.LastFailure(), UpdateFailure::kStatus);
}

// The recorder program must lie beside the test executable. The cut keeps the final backslash, so
// the file name can be appended directly.
std::wstring RecorderPath() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"updater_installer_recorder.exe";
}

// Polls until the file can be read and keeps the text of the successful attempt; a time-out
// returns nullopt. The recorder writes under a temporary name and renames it when done, so a file
// found here is complete.
std::optional<std::string> WaitForFile(const std::wstring& path, DWORD timeoutMs) {
  std::optional<std::string> text;
  testing::WaitUntil([&] { return (text = testing::ReadWholeFile(path)).has_value(); }, timeoutMs);
  return text;
}

std::string RecordOf(const std::string& installer) {
  return "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART\n" + std::to_string(SW_HIDE) + "\n" +
         std::to_string(installer.size()) + "\n";
}

TEST(RunUpdateInstaller, StartsTheCheckedInstallerHiddenWithTheSilentParameters) {
  MessageWindow window;
  const std::optional<std::string> recorder = testing::ReadWholeFile(RecorderPath());
  ASSERT_TRUE(recorder);
  TestServer::Get().Put("download/recorder.exe", *recorder);
  const std::wstring downloads = testing::FreshFolder(L"run") + L"\\Updates";
  Updater updater(testing::TestConfig("none", "1.0", downloads));

  // Nothing downloaded and checked: nothing starts, not even a file that
  // happens to lie where a download would.
  const std::wstring stray = testing::FreshFolder(L"run\\Updates\\0123456789abcdef0123456789abcdef");
  testing::WriteWholeFile(stray + L"\\Tesselin-Update.exe", *recorder);
  EXPECT_FALSE(updater.RunUpdateInstaller(window.Handle()));
  // A start that must not happen sends no signal to wait for, so a wrongly started recorder gets a
  // moment to leave its record.
  Sleep(300);
  EXPECT_FALSE(testing::ReadWholeFile(stray + L"\\installer-run.txt"));

  updater.DownloadUpdate(window.Handle(), OfferFor("download/recorder.exe", Sha256Hex(*recorder)));
  ASSERT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  const std::vector<std::wstring> installers = testing::DownloadedInstallers(downloads);
  ASSERT_EQ(installers.size(), 1u) << "the stray folder went with the download";
  const std::wstring path = installers[0];
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  // Until it starts, the checked file can be read but not changed, moved or
  // deleted by anyone, nor its folder renamed or deleted.
  EXPECT_TRUE(CanOpen(path, GENERIC_READ, FILE_SHARE_READ));
  // The probe offers every kind of sharing, so a refusal cannot come from its own share mode but
  // from how the file is already held.
  EXPECT_FALSE(CanOpen(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  EXPECT_FALSE(CanOpen(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  EXPECT_FALSE(MoveFileExW(path.c_str(), (folder + L"\\moved.exe").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(MoveFileExW(folder.c_str(), (folder + L"-moved").c_str(), 0));
  EXPECT_FALSE(RemoveDirectoryW(folder.c_str()));

  ASSERT_TRUE(updater.RunUpdateInstaller(window.Handle()));
  const std::optional<std::string> run = WaitForFile(folder + L"\\installer-run.txt", 60000);
  ASSERT_TRUE(run);
  // One comparison covers the silent parameters, the hidden window and the size of the file that
  // ran.
  EXPECT_EQ(*run, RecordOf(*recorder));
  // Started once: the hold is given up, and a second start needs a new check.
  EXPECT_FALSE(updater.RunUpdateInstaller(window.Handle()));
  EXPECT_TRUE(testing::WaitUntil([&] { return DeleteFileW(path.c_str()) != FALSE; }, 10000))
      << "the file is free once the installer has started and ended";
}

// The attack on the path after the check: the download's folder renamed and
// another program put in its place before the start. The folder cannot be
// renamed while the checked installer waits, so the impostor can only sit
// elsewhere, and nothing but the checked installer starts.
TEST(RunUpdateInstaller, StartsNothingElseWhenTheFolderIsSwapped) {
  MessageWindow window;
  const std::optional<std::string> recorder = testing::ReadWholeFile(RecorderPath());
  ASSERT_TRUE(recorder);
  // The impostor: the same recorder with bytes appended, which it reports
  // as its size.
  const std::string impostor = *recorder + std::string(4096, 'X');
  TestServer::Get().Put("download/swap.exe", *recorder);
  const std::wstring downloads = testing::FreshFolder(L"swap") + L"\\Updates";
  Updater updater(testing::TestConfig("none", "1.0", downloads));
  updater.DownloadUpdate(window.Handle(), OfferFor("download/swap.exe", Sha256Hex(*recorder)));
  ASSERT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  const std::vector<std::wstring> folders = testing::FoldersIn(downloads);
  ASSERT_EQ(folders.size(), 1u);
  const std::wstring folder = folders[0];

  // The rename is expected to fail, but its result is kept so the rest of the test can still tell
  // which program ran if it succeeds.
  const bool renamed = MoveFileExW(folder.c_str(), (folder + L"-old").c_str(), 0) != FALSE;
  if (renamed) {
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  // Whether or not the rename went through, an impostor goes where it can.
  const std::wstring impostorFolder = renamed ? folder : folder + L"-beside";
  CreateDirectoryW(impostorFolder.c_str(), nullptr);
  testing::WriteWholeFile(impostorFolder + L"\\Tesselin-Update.exe", impostor);
  EXPECT_FALSE(renamed) << "the held folder could be renamed";

  const bool started = updater.RunUpdateInstaller(window.Handle());
  // A rename would carry the checked file along, and the recorder writes beside itself, so its
  // record would then appear in the renamed folder.
  const std::wstring checkedFolder = renamed ? folder + L"-old" : folder;
  if (started) {
    const std::optional<std::string> run = WaitForFile(checkedFolder + L"\\installer-run.txt", 60000);
    ASSERT_TRUE(run) << "started, but not the checked installer";
    // The impostor is 4096 bytes longer, so its record would differ in the last line even though
    // the program code is the same.
    EXPECT_EQ(*run, RecordOf(*recorder));
  }
  // Declining to start is acceptable only if the folder was moved; with the folder untouched, the
  // checked installer has to run.
  EXPECT_TRUE(started || renamed) << "the checked installer, still in place, did not start";
  EXPECT_FALSE(testing::ReadWholeFile(impostorFolder + L"\\installer-run.txt")) << "the impostor ran";
}

TEST(DownloadUpdate, RefusesAnOfferBelowTheHighestEverOffered) {
  MessageWindow window;
  const std::string body = Filler(2000, 'h');
  TestServer::Get().Put("download/old.exe", body);
  const std::wstring downloads = testing::FreshFolder(L"older") + L"\\Updates";
  Updater updater(testing::TestConfig("none", "1.0", downloads));
  // Neither this file nor its digest is real: storing the offer downloads nothing and only raises
  // the highest offered version to 3.0.
  ASSERT_TRUE(updater.StoreOffer(OfferFor("download/new.exe", std::string(64, 'a'), "3.0")));
  updater.DownloadUpdate(window.Handle(), OfferFor("download/old.exe", Sha256Hex(body), "2.0"));
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
  EXPECT_EQ(updater.LastFailure(), UpdateFailure::kOlderThanOffered);
  // The body and digest of 2.0 are valid and 2.0 is above 1.0, so only the version rule can refuse
  // it, and it does so before any request is sent.
  EXPECT_EQ(TestServer::Get().RequestCount("/download/old.exe"), 0u);
}

}  // namespace
}  // namespace tesselin
