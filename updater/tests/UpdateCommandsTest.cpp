// The manual check, the install command and the periodic checker's thread,
// against manifests on the loopback HTTPS server.
#include <windows.h>
#include <bcrypt.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/win/Settings.h"
#include "updater/Manifest.h"
#include "updater/tests/UpdaterTestSupport.h"
#include "updater/win/UpdateCrypto.h"
#include "updater/win/Updater.h"

namespace tesselin {
namespace {

using testing::MessageWindow;
using testing::TestServer;

// The version each updater here takes itself to be. Parts are compared from the left, so
// 2026.12.22.900 is newer: 22 beats 21 before 900 and 1200 count.
constexpr char kRunning[] = "2026.12.21.1200";

// Publishes an installer and its manifest signed by the test key under
// folder; gives the manifest's offer.
UpdateOffer Publish(const std::string& folder, const std::string& version, const std::string& installer) {
  const TestServer& server = TestServer::Get();
  server.Put(folder + "/setup-" + version + ".exe", installer);
  const std::wstring url = server.Url(folder + "/setup-" + version + ".exe");
  // Copying the wide characters to char one by one holds only while the URL is plain ASCII.
  const std::string manifest =
      testing::SignManifest(version, std::string(url.begin(), url.end()), Sha256Hex(installer), testing::TestPrivateKey());
  // A second call for the same folder replaces the manifest but leaves the earlier installer,
  // whose file name carries its version. The install cases use this to have both installers on the
  // server at once.
  server.Put(folder + "/update.txt", manifest);
  return *ParseManifest(manifest);
}

// One manual check that must end without a download. publish prepares the server's folder, query
// asks the server to cut or redirect its answer, and failure is empty where the check itself
// succeeds but finds nothing newer.
struct ManualCase {
  const char* name;
  std::function<void(const std::string& folder)> publish;
  const char* query;  // added to the manifest URL
  WPARAM checked;
  std::optional<UpdateFailure> failure;
};

TEST(CheckForUpdatesNow, ReportsFailureCurrentOrInstallsTheNewerVersion) {
  const std::vector<unsigned char> otherKey = [] {
    // A private blob of another key: the test key's X changed gives a key
    // CNG refuses, so take a key of its own.
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    // 104 bytes hold a P-256 private blob: the 8-byte header and 32 bytes each for X, Y and the
    // private number, 8 + 96.
    std::vector<unsigned char> blob(104);
    ULONG size = 0;
    BCryptOpenAlgorithmProvider(&alg, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0);
    BCryptGenerateKeyPair(alg, &key, 256, 0);
    // CNG lets a generated key be used or exported only once it is finalized.
    BCryptFinalizeKeyPair(key, 0);
    BCryptExportKey(key, nullptr, BCRYPT_ECCPRIVATE_BLOB, blob.data(), 104, &size, 0);
    BCryptDestroyKey(key);
    BCryptCloseAlgorithmProvider(alg, 0);
    return blob;
  }();
  // 18446744073709551617 is 2^64 + 1. A parser that wrapped would read 2026.1, older than the
  // running version, and the check would report "current" instead of a grammar failure.
  const ManualCase cases[] = {
      {"no manifest", [](const std::string&) {}, "", kUpdateCheckFailed, UpdateFailure::kStatus},
      {"bad manifest",
       [](const std::string& folder) { TestServer::Get().Put(folder + "/update.txt", "2099.1\nhttps://x\n"); }, "",
       kUpdateCheckFailed, UpdateFailure::kGrammar},
      {"a version past 64 bits",
       [](const std::string& folder) { Publish(folder, "2026.18446744073709551617", "wrapped"); }, "",
       kUpdateCheckFailed, UpdateFailure::kGrammar},
      {"signed by another key",
       [&](const std::string& folder) {
         // Every field is well formed, so the refusal has to come from the signature. The
         // installer it names is not published, as no download may follow.
         TestServer::Get().Put(folder + "/update.txt",
                               testing::SignManifest("2099.1", "https://localhost/x.exe", std::string(64, 'a'), otherKey));
       },
       "", kUpdateCheckFailed, UpdateFailure::kSignature},
      {"manifest cut short by the server", [](const std::string& folder) { Publish(folder, "2099.1", "new"); },
       "?cut=150", kUpdateCheckFailed, UpdateFailure::kCutShort},
      {"redirected to a signed manifest",
       [](const std::string& folder) { Publish(folder + "-target", "2099.1", "elsewhere"); },
       "?redirect=/manual-redirect-target/update.txt", kUpdateCheckFailed, UpdateFailure::kStatus},
      {"the running version", [](const std::string& folder) { Publish(folder, kRunning, "same"); }, "",
       kUpdateCheckCurrent, std::nullopt},
      {"an older version", [](const std::string& folder) { Publish(folder, "2026.12.20.1200", "old"); }, "",
       kUpdateCheckCurrent, std::nullopt},
  };
  MessageWindow window;
  int n = 0;
  for (const ManualCase& c : cases) {
    // The redirect case needs a fixed folder, because its query spells out
    // /manual-redirect-target/ and its publish step builds that name from the folder. The others
    // get a numbered folder each, so no case is served a manifest left by another.
    const std::string folder =
        std::string(c.query).find("redirect") != std::string::npos ? "manual-redirect" : "manual" + std::to_string(n++);
    c.publish(folder);
    Updater updater(testing::TestConfig(folder + "/update.txt" + c.query, kRunning,
                                        testing::FreshFolder(L"manual") + L"\\Updates"));
    // True says only that the check was started. Its result arrives as a window message, so the
    // failure and the offer are read after that message.
    EXPECT_TRUE(updater.CheckForUpdatesNow(window.Handle())) << c.name;
    EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), c.checked) << c.name;
    EXPECT_EQ(updater.LastFailure(), c.failure) << c.name;
    EXPECT_FALSE(updater.OfferedVersion()) << c.name;
    // This wait has to run out with nothing received, which also gives a late download time to
    // show up.
    EXPECT_FALSE(window.Wait(WM_UPDATE_DOWNLOADED, 300)) << c.name << ": no download";
  }

  // A newer version: stored, announced as installing, then downloaded.
  const std::string installer = "the newer installer";
  const UpdateOffer newer = Publish("manual-newer", "2026.12.22.900", installer);
  const std::wstring downloads = testing::FreshFolder(L"manual") + L"\\Updates";
  Updater updater(testing::TestConfig("manual-newer/update.txt", kRunning, downloads));
  updater.CheckForUpdatesNow(window.Handle());
  // One click leads to two messages: first the verdict of the check, then the end of the download
  // that follows without another command.
  EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), kUpdateCheckInstalling);
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  EXPECT_EQ(updater.GetOffer(), newer);
  EXPECT_EQ(updater.OfferedVersion(), u"2026.12.22.900");
  const std::vector<std::wstring> installers = testing::DownloadedInstallers(downloads);
  ASSERT_EQ(installers.size(), 1u);
  EXPECT_EQ(testing::ReadWholeFile(installers[0]), installer);
}

TEST(InstallOfferedUpdate, StartsNothingWithoutAnOffer) {
  MessageWindow window;
  const TestServer& server = TestServer::Get();
  Publish("install-none", "2099.1.1", "installer");
  // The server object is shared by the tests, so the count is compared with its value from before
  // the updater existed rather than with zero.
  const size_t requestsBefore = server.RequestCount("/install-none/");
  Updater updater(
      testing::TestConfig("install-none/update.txt", kRunning, testing::FreshFolder(L"install") + L"\\Updates"));
  // A newer signed manifest is waiting on the server, yet the command returns false: it acts on a
  // stored offer and does not go looking for a first one.
  EXPECT_FALSE(updater.InstallOfferedUpdate(window.Handle()));
  EXPECT_FALSE(window.Wait(WM_UPDATE_DOWNLOADED, 500));
  EXPECT_EQ(server.RequestCount("/install-none/"), requestsBefore);
}

struct InstallCase {
  const char* name;
  bool newerPublished;   // a newer manifest appeared after the offer was stored
  bool manifestGone;     // the manifest can no longer be fetched
  bool installerGone;    // nor the stored offer's installer
  WPARAM downloaded;
  std::optional<std::string> installed;  // the installer file afterwards
  bool newerStored;      // the stored offer afterwards is the newer one
};

TEST(InstallOfferedUpdate, DownloadsTheNewestSignedOfferAndKeepsItStored) {
  const InstallCase cases[] = {
      {"manifest gone: the stored offer", false, true, false, kUpdateDownloadReady, "stored installer", false},
      {"a newer manifest: the newer offer", true, false, false, kUpdateDownloadReady, "newer installer", true},
      {"nothing to download: failure, the offer stays", false, true, true, kUpdateDownloadFailed, std::nullopt, false},
  };
  MessageWindow window;
  int n = 0;
  for (const InstallCase& c : cases) {
    const std::string folder = "install" + std::to_string(n++);
    const UpdateOffer stored = Publish(folder, "2026.12.22.1", "stored installer");
    std::optional<UpdateOffer> newer;
    // From here the manifest names 2026.12.23.1 while the older installer can still be fetched, so
    // the content of the downloaded file tells which offer was used.
    if (c.newerPublished) newer = Publish(folder, "2026.12.23.1", "newer installer");
    if (c.manifestGone) TestServer::Get().Remove(folder + "/update.txt");
    if (c.installerGone) TestServer::Get().Remove(folder + "/setup-2026.12.22.1.exe");
    const std::wstring downloads = testing::FreshFolder(L"install") + L"\\Updates";
    Updater updater(testing::TestConfig(folder + "/update.txt", kRunning, downloads));
    // Puts the offer in place as an earlier check would have, without a request.
    updater.StoreOffer(stored);
    // True even in the case where nothing can be downloaded, since it reports the start; the
    // failure comes with the message.
    EXPECT_TRUE(updater.InstallOfferedUpdate(window.Handle())) << c.name;
    EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), c.downloaded) << c.name;
    const std::vector<std::wstring> installers = testing::DownloadedInstallers(downloads);
    EXPECT_EQ(installers.empty() ? std::nullopt : testing::ReadWholeFile(installers[0]), c.installed) << c.name;
    // After a failed download the stored offer must still be there, so that the user can try
    // again.
    EXPECT_EQ(updater.GetOffer(), c.newerStored ? newer : stored) << c.name;
  }
}

// The real checker thread: woken, it checks at once (no check has run yet),
// stores the newer offer and tells the window; the next wake-up within 15
// minutes makes no request.
TEST(StartUpdateChecker, AWakeUpChecksStoresAndAnnounces) {
  MessageWindow window;
  const TestServer& server = TestServer::Get();
  // The setting is kept in the registry and outlives a single test, so it is switched on here
  // rather than assumed; with it off the checker would make no request.
  WriteSwitchSetting(kCheckForUpdatesValue, true);
  const UpdateOffer newer = Publish("periodic", "2026.12.24.1", "periodic installer");
  Updater updater(
      testing::TestConfig("periodic/update.txt", kRunning, testing::FreshFolder(L"periodic") + L"\\Updates"));
  updater.StartUpdateChecker(window.Handle());
  updater.WakeUpdateChecker();
  EXPECT_EQ(window.Wait(WM_UPDATE_STATE_CHANGED), WPARAM{0});
  EXPECT_EQ(updater.GetOffer(), newer);
  const size_t requests = server.RequestCount("/periodic/update.txt");
  EXPECT_EQ(requests, 1u);
  updater.WakeUpdateChecker();
  // The second spent waiting gives an unwanted check time to reach the server before the requests
  // are counted again.
  EXPECT_FALSE(window.Wait(WM_UPDATE_STATE_CHANGED, 1000));
  EXPECT_EQ(server.RequestCount("/periodic/update.txt"), requests);
  EXPECT_FALSE(window.Wait(WM_UPDATE_DOWNLOADED, 0)) << "the periodic check downloads nothing";
}

TEST(CheckForUpdatesSetting, IsReadWithTheDefaultOnAndWrittenAsASwitch) {
  // Without a stored value the next read has to fall back to the default. The result is ignored
  // because the value may not exist yet.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, kCheckForUpdatesValue);
  EXPECT_TRUE(IsCheckForUpdates());
  SetCheckForUpdates(false);
  EXPECT_FALSE(IsCheckForUpdates());
  // The fallback 7 is neither 0 nor 1, so reading 0 here, and 1 below, shows that a value was
  // really written and not that the default came back.
  EXPECT_EQ(ReadDwordSetting(kCheckForUpdatesValue, 7), 0u);
  SetCheckForUpdates(true);
  EXPECT_TRUE(IsCheckForUpdates());
  EXPECT_EQ(ReadDwordSetting(kCheckForUpdatesValue, 7), 1u);
}

}  // namespace
}  // namespace tesselin
