// The stored offer only ever moves forward, and the highest version ever
// offered, kept in the settings, holds across runs: an older signed
// manifest is never offered or installed again.
#include <windows.h>
#include <gtest/gtest.h>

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

// Lower than the versions published here, so a refusal cannot mean that the offer is no newer than
// the running program.
constexpr char kRunning[] = "1.0";

// Signs and serves a manifest for the version and returns the same offer parsed. Each call
// replaces update.txt in the folder, while the installers keep their own names, so the last call
// decides what a check sees. The installer's text names its version, which lets a test tell what
// was downloaded. The version must be one ParseManifest accepts, because the result is
// dereferenced unchecked.
UpdateOffer Publish(const std::string& folder, const std::string& version) {
  const TestServer& server = TestServer::Get();
  const std::string installer = "installer of " + version;
  server.Put(folder + "/setup-" + version + ".exe", installer);
  const std::wstring url = server.Url(folder + "/setup-" + version + ".exe");
  const std::string manifest = testing::SignManifest(version, std::string(url.begin(), url.end()), Sha256Hex(installer),
                                                     testing::TestPrivateKey());
  server.Put(folder + "/update.txt", manifest);
  return *ParseManifest(manifest);
}

// Reads the registry directly, so it shows what was really saved and not what an Updater holds in
// memory. A missing value, another type or a text too long for the buffer gives nullopt.
std::optional<std::wstring> HighestInSettings(const std::wstring& value) {
  wchar_t text[256];
  // RegGetValueW counts in bytes, so this is 512 for the 256 characters, terminator included.
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, value.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text);
}

// Returns an empty string unless exactly one installer is stored, so comparing with an expected
// text also checks that no second one remains.
std::string InstalledBy(const std::wstring& downloads) {
  const std::vector<std::wstring> installers = testing::DownloadedInstallers(downloads);
  return installers.size() == 1 ? testing::ReadWholeFile(installers[0]).value_or("") : "";
}

// The order of the two Publish calls matters: 3.0 is stored as the offer while the server's
// manifest already names 2.0.
TEST(NeverBackwards, AStoredOfferIsNotReplacedByAnOlderManifest) {
  MessageWindow window;
  const UpdateOffer three = Publish("backwards", "3.0");
  const UpdateOffer two = Publish("backwards", "2.0");  // the manifest now names 2.0
  const std::wstring downloads = testing::FreshFolder(L"backwards");
  const UpdaterConfig config = testing::TestConfig("backwards/update.txt", kRunning, downloads);
  Updater updater(config);
  ASSERT_TRUE(updater.StoreOffer(three));
  EXPECT_EQ(HighestInSettings(config.highestOfferedValue), L"3.0");

  // The checker's question: 2.0 is newer than the running 1.0, but older
  // than what was offered.
  const UpdateOutcome<UpdateOffer> checked = updater.CheckForNewerUpdate();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.Failure(), UpdateFailure::kOlderThanOffered);
  EXPECT_FALSE(updater.StoreOffer(two));
  EXPECT_EQ(updater.GetOffer(), three);

  // The install command keeps 3.0.
  ASSERT_TRUE(updater.InstallOfferedUpdate(window.Handle()));
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  EXPECT_EQ(InstalledBy(downloads), "installer of 3.0");
  // So does "Update now".
  ASSERT_TRUE(updater.CheckForUpdatesNow(window.Handle()));
  // The check reports first that it is going on to install; the download then reports separately.
  EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), kUpdateCheckInstalling);
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  EXPECT_EQ(InstalledBy(downloads), "installer of 3.0");
  EXPECT_EQ(updater.GetOffer(), three);
  // The 2.0 installer was available on the server throughout, so a count of zero shows it was
  // never asked for.
  EXPECT_EQ(TestServer::Get().RequestCount("/backwards/setup-2.0.exe"), 0u);

  // A newer one still replaces it.
  const UpdateOffer four = Publish("backwards", "4.0");
  EXPECT_TRUE(updater.StoreOffer(four));
  EXPECT_EQ(HighestInSettings(config.highestOfferedValue), L"4.0");
}

TEST(NeverBackwards, TheHighestOfferHoldsInTheNextRun) {
  MessageWindow window;
  const UpdateOffer three = Publish("next-run", "3.0");
  const std::wstring downloads = testing::FreshFolder(L"next-run");
  const UpdaterConfig config = testing::TestConfig("next-run/update.txt", kRunning, downloads);
  {
    // The inner scope ends the first Updater before the next one is made, so only the saved
    // settings link the two runs.
    Updater firstRun(config);
    ASSERT_TRUE(firstRun.CheckForNewerUpdate());
    ASSERT_TRUE(firstRun.StoreOffer(three));
  }
  Publish("next-run", "2.0");
  Updater nextRun(config);  // nothing stored in this run yet
  EXPECT_EQ(nextRun.CheckForNewerUpdate().Failure(), UpdateFailure::kOlderThanOffered);
  // True only says that the check was begun; the refusal arrives with the message.
  ASSERT_TRUE(nextRun.CheckForUpdatesNow(window.Handle()));
  EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), kUpdateCheckFailed);
  EXPECT_EQ(nextRun.LastFailure(), UpdateFailure::kOlderThanOffered);
  // Waits briefly for a message that must not come, since a refused check may not lead to a
  // download.
  EXPECT_FALSE(window.Wait(WM_UPDATE_DOWNLOADED, 300));
  // The settings carry over the highest version but not the offer, so the new run has nothing to
  // install.
  EXPECT_FALSE(nextRun.GetOffer());
  EXPECT_EQ(TestServer::Get().RequestCount("/next-run/setup-2.0.exe"), 0u);
}

TEST(NeverBackwards, ASettingThatIsNoVersionIsIgnored) {
  const UpdateOffer two = Publish("bad-setting", "2.0");
  const UpdaterConfig config =
      testing::TestConfig("bad-setting/update.txt", kRunning, testing::FreshFolder(L"bad-setting"));
  for (const wchar_t* text : {L"3.0x", L"18446744073709551616", L""}) {
    // The size is in bytes and includes the terminator: 3.0x takes 5 characters, or 10 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, config.highestOfferedValue.c_str(), REG_SZ, text,
                    static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    Updater updater(config);
    // Version 2.0 must still be offered. Had 3.0x been read as 3.0, the check would fail as older
    // than offered.
    EXPECT_TRUE(updater.CheckForNewerUpdate()) << std::string(text, text + wcslen(text));
  }
}

}  // namespace
}  // namespace tesselin
