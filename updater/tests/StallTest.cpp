// Servers that stall or trickle cannot stop the updater: each fetch ends
// by its limits as a time-out, the periodic check runs again afterwards,
// and clicks while a check hangs start nothing more.
#include <windows.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <set>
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

constexpr char kRunning[] = "2026.12.21.1200";

// Step time-outs beyond any test: only the overall deadline ends a stall.
constexpr TransferLimits kShortDeadline{600000, 1500, 0, false};

UpdateOffer Publish(const std::string& folder, const std::string& version, const std::string& installer) {
  const TestServer& server = TestServer::Get();
  server.Put(folder + "/setup-" + version + ".exe", installer);
  const std::wstring url = server.Url(folder + "/setup-" + version + ".exe");
  const std::string manifest = testing::SignManifest(version, std::string(url.begin(), url.end()), Sha256Hex(installer),
                                                     testing::TestPrivateKey());
  server.Put(folder + "/update.txt", manifest);
  return *ParseManifest(manifest);
}

struct Stall {
  const char* name;
  const char* shape;  // how the server answers the manifest
};

// A check on a server that would hold it for ten minutes ends as a
// time-out within the manifest's deadline; the checker then waits out its
// interval and checks again, and finds the offer once the server answers.
TEST(StartUpdateChecker, ChecksAgainAfterAStalledCheck) {
  const Stall stalls[] = {
      {"never answers", "hold=headers"},
      {"trickles a byte every 300 ms", "trickle=300"},
      {"stalls in the body", "hold=40"},
  };
  WriteSwitchSetting(kCheckForUpdatesValue, true);
  int n = 0;
  for (const Stall& stall : stalls) {
    MessageWindow window;
    const std::string folder = "stalled-check" + std::to_string(n++);
    const UpdateOffer offer = Publish(folder, "2026.12.30.1", "after the stall");
    TestServer::Get().Shape(folder + "/update.txt", stall.shape);
    UpdaterConfig config = testing::TestConfig(folder + "/update.txt", kRunning, testing::FreshFolder(L"stalled"));
    config.manifestLimits = kShortDeadline;
    // The first check only when woken; then one every two seconds.
    config.checkTiming = CheckTiming{600000, 0, 2000};
    Updater updater(config);
    updater.StartUpdateChecker(window.Handle());
    updater.WakeUpdateChecker();
    ASSERT_TRUE(testing::WaitUntil([&] { return updater.LastFailure() == UpdateFailure::kTimeout; }))
        << stall.name << ": the stalled check did not end as a time-out";
    EXPECT_FALSE(updater.GetOffer()) << stall.name;
    TestServer::Get().Shape(folder + "/update.txt", "");
    EXPECT_EQ(window.Wait(WM_UPDATE_STATE_CHANGED), WPARAM{0}) << stall.name << ": no further check";
    EXPECT_EQ(updater.GetOffer(), offer) << stall.name;
    EXPECT_GE(TestServer::Get().RequestCount("/" + folder + "/update.txt"), 2u) << stall.name;
  }
}

TEST(CheckForUpdatesNow, ASecondClickWhileACheckHangsDoesNothing) {
  MessageWindow window;
  const TestServer& server = TestServer::Get();
  const UpdateOffer offer = Publish("busy", "2026.12.30.2", "busy installer");
  server.Shape("busy/update.txt", "hold=headers");
  UpdaterConfig config = testing::TestConfig("busy/update.txt", kRunning, testing::FreshFolder(L"busy"));
  // Long enough that the clicks below surely come while it hangs.
  config.manifestLimits = TransferLimits{600000, 8000, 0, false};
  Updater updater(config);
  ASSERT_TRUE(updater.CheckForUpdatesNow(window.Handle()));
  // While it hangs: neither a second check nor an install starts.
  EXPECT_FALSE(updater.CheckForUpdatesNow(window.Handle()));
  ASSERT_TRUE(updater.StoreOffer(offer));
  EXPECT_FALSE(updater.InstallOfferedUpdate(window.Handle()));
  EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), kUpdateCheckFailed);
  EXPECT_EQ(updater.LastFailure(), UpdateFailure::kTimeout);
  EXPECT_EQ(server.RequestCount("/busy/update.txt"), 1u) << "one request for three clicks";
  EXPECT_FALSE(window.Wait(WM_UPDATE_DOWNLOADED, 300)) << "the refused install did not run";
  // Once it has ended, the next click checks again.
  server.Shape("busy/update.txt", "");
  ASSERT_TRUE(updater.CheckForUpdatesNow(window.Handle()));
  EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), kUpdateCheckInstalling);
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  EXPECT_TRUE(updater.InstallOfferedUpdate(window.Handle())) << "free again after the download";
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
}

TEST(InstallOfferedUpdate, AnInstallerThatTricklesFailsAndTheOfferStays) {
  MessageWindow window;
  const UpdateOffer offer = Publish("trickled-install", "2026.12.30.3", std::string(100000, 'i'));
  TestServer::Get().Shape("trickled-install/setup-2026.12.30.3.exe", "trickle=20");
  TestServer::Get().Remove("trickled-install/update.txt");
  UpdaterConfig config =
      testing::TestConfig("trickled-install/update.txt", kRunning, testing::FreshFolder(L"trickled-install"));
  config.installerLimits = TransferLimits{600000, 1000, 20000, true};
  Updater updater(config);
  ASSERT_TRUE(updater.StoreOffer(offer));
  ASSERT_TRUE(updater.InstallOfferedUpdate(window.Handle()));
  EXPECT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadFailed);
  EXPECT_EQ(updater.LastFailure(), UpdateFailure::kTimeout);
  EXPECT_EQ(updater.GetOffer(), offer);
  EXPECT_TRUE(testing::DownloadedInstallers(config.downloadFolder).empty());
}

// The names of this process's threads that GetThreadDescription reports.
std::set<std::wstring> ThreadNames() {
  using GetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto get = reinterpret_cast<GetThreadDescriptionFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  std::set<std::wstring> names;
  if (!get) return names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    PWSTR name = nullptr;
    if (thread && SUCCEEDED(get(thread, &name)) && name) {
      names.insert(name);
      LocalFree(name);
    }
    if (thread) CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return names;
}

TEST(UpdaterThreads, AreNamed) {
  ASSERT_TRUE(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription"))
      << "this platform names no threads";
  MessageWindow window;
  TestServer::Get().Put("named/update.txt", "not a manifest");
  TestServer::Get().Shape("named/update.txt", "hold=headers");
  UpdaterConfig config = testing::TestConfig("named/update.txt", kRunning, testing::FreshFolder(L"named"));
  // The manual check hangs for ten seconds, time enough to look.
  config.manifestLimits = TransferLimits{600000, 10000, 0, false};
  config.checkTiming = CheckTiming{600000, 900000, 600000};
  Updater updater(config);
  updater.StartUpdateChecker(window.Handle());
  ASSERT_TRUE(updater.CheckForUpdatesNow(window.Handle()));
  EXPECT_TRUE(testing::WaitUntil(
      [] {
        const std::set<std::wstring> names = ThreadNames();
        return names.count(L"Tesselin update checker") && names.count(L"Tesselin update now");
      },
      8000));
  EXPECT_EQ(window.Wait(WM_UPDATE_CHECKED), kUpdateCheckFailed);
  TestServer::Get().Shape("named/update.txt", "");
}

}  // namespace
}  // namespace tesselin
