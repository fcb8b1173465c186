// The tray program's one updater and the operations it calls on it.
#include <atomic>

#include "common/win/Settings.h"
#include "updater/win/UpdateCrypto.h"
#include "updater/win/Updater.h"

namespace tesselin {

// Built by the first call; the language runs a local static's initialisation once even when
// several threads arrive together, so they all get the same updater.
Updater& ProcessUpdater() {
  // Never destroyed: its threads run until the process ends.
  static Updater* const updater = new Updater(BuiltInUpdaterConfig());
  return *updater;
}

UpdateOutcome<UpdateOffer> FetchManifest() { return ProcessUpdater().FetchManifest(); }
UpdateOutcome<UpdateOffer> CheckForNewerUpdate() { return ProcessUpdater().CheckForNewerUpdate(); }
void StartUpdateChecker(HWND window) { ProcessUpdater().StartUpdateChecker(window); }
void WakeUpdateChecker() { ProcessUpdater().WakeUpdateChecker(); }
// A second click while a check or install runs does nothing.
void CheckForUpdatesNow(HWND window) { ProcessUpdater().CheckForUpdatesNow(window); }
std::optional<std::u16string> OfferedUpdateVersion() { return ProcessUpdater().OfferedVersion(); }
void InstallOfferedUpdate(HWND window) { ProcessUpdater().InstallOfferedUpdate(window); }
void DownloadUpdate(HWND window, const UpdateOffer& offer) { ProcessUpdater().DownloadUpdate(window, offer); }
bool RunUpdateInstaller(HWND window) { return ProcessUpdater().RunUpdateInstaller(window); }

// The overload with a key does the work; this one supplies the key from the updater's
// configuration.
bool VerifyManifestSignature(const UpdateOffer& offer) {
  return VerifyManifestSignature(offer, ProcessUpdater().Config().signingKey);
}

namespace {
// The switch once this run set it (-1: not yet, the registry decides), so
// that a value the registry refused to store still applies until exit.
std::atomic<int> g_checkForUpdates{-1};
}  // namespace

bool SetCheckForUpdates(bool on) {
  g_checkForUpdates.store(on ? 1 : 0);
  return WriteSwitchSetting(kCheckForUpdatesValue, on);
}

bool IsCheckForUpdates() {
  const int set = g_checkForUpdates.load();
  return set < 0 ? ReadCheckForUpdatesSetting() : set != 0;
}

}  // namespace tesselin
