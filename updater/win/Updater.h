// The tray program's self-update: the periodic check, the manual "Update
// now" check, the stored offer, the download and the installer's start.
//
// Threads: StartUpdateChecker starts one checker thread for the object's
// life; CheckForUpdatesNow and InstallOfferedUpdate each start one detached
// thread. These threads share only the stored offer (under its lock) and
// talk to the tray window only by PostMessageW (UpdateMessages.h). Every
// other operation runs on the caller's thread.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "updater/UpdateOffer.h"
#include "updater/win/UpdateMessages.h"
#include "updater/win/UpdaterConfig.h"

namespace tesselin {

class Updater {
 public:
  explicit Updater(UpdaterConfig config);

  // The manifest at the manifest URL (4096 bytes at most) when it parses and
  // its signature verifies.
  std::optional<UpdateOffer> FetchManifest() const;
  // FetchManifest(), kept only when it names a version newer than the
  // running one.
  std::optional<UpdateOffer> CheckForNewerUpdate() const;

  // Starts the periodic check thread (once; later calls do nothing). It
  // posts WM_UPDATE_STATE_CHANGED to window for each newly stored version.
  void StartUpdateChecker(HWND window);
  // Wakes the periodic check; the tray program calls it whenever its menu
  // opens. A check follows at most once per 15 minutes.
  void WakeUpdateChecker();
  // "Update now": a thread that checks regardless of the CheckForUpdates
  // setting, posts WM_UPDATE_CHECKED and, for a newer version, downloads it.
  void CheckForUpdatesNow(HWND window);

  // The stored offer's version, each byte widened to one code unit.
  std::optional<std::wstring> GetOfferedVersion() const;
  std::optional<UpdateOffer> GetOffer() const;
  void StoreOffer(const UpdateOffer& offer);

  // Installs the stored offer, or a newer one if the manifest now names
  // one, on a thread of its own that ends with WM_UPDATE_DOWNLOADED. False,
  // and nothing started, when no offer is stored.
  bool InstallOfferedUpdate(HWND window);
  // Downloads the offer's installer, checks its digest and stores it at the
  // installer path, then posts WM_UPDATE_DOWNLOADED (ready or failed). A
  // ready installer is held open against writes until RunUpdateInstaller.
  void DownloadUpdate(HWND window, const UpdateOffer& offer);
  // Starts the installer that the last successful download checked, hidden,
  // with "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART", and does not wait for
  // it. False when nothing checked is ready or ShellExecuteExW fails.
  bool RunUpdateInstaller(HWND window);

  const UpdaterConfig& Config() const;

  // Shared with the updater's threads, which may outlive this object.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The program's one updater, with the built-in configuration.
Updater& ProcessUpdater();

// The operations the tray program calls, on ProcessUpdater().
std::optional<UpdateOffer> FetchManifest();
std::optional<UpdateOffer> CheckForNewerUpdate();
void StartUpdateChecker(HWND window);
void WakeUpdateChecker();
void CheckForUpdatesNow(HWND window);
std::optional<std::wstring> GetOfferedVersion();
void InstallOfferedUpdate(HWND window);
void DownloadUpdate(HWND window, const UpdateOffer& offer);
bool RunUpdateInstaller(HWND window);
// With the built-in signing key.
bool VerifyManifestSignature(const UpdateOffer& offer);

// The CheckForUpdates setting (default on). Setting it takes effect for this
// run even when the registry refuses it; true when stored.
bool SetCheckForUpdates(bool on);
bool IsCheckForUpdates();

}  // namespace tesselin
