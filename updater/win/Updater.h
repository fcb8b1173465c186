// The tray program's self-update: the periodic check, the manual "Update
// now" check, the stored offer, the download and the installer's start.
//
// Threads: StartUpdateChecker starts one checker thread for the object's
// life; CheckForUpdatesNow and InstallOfferedUpdate each start one detached
// thread, at most one of the two at a time. These threads share only the
// stored offer (under its lock), the last failure and the checked installer
// (each under its own lock) and talk to the tray window only by PostMessageW
// (UpdateMessages.h). Every other operation runs on the caller's thread.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "updater/UpdateFailure.h"
#include "updater/UpdateOffer.h"
#include "updater/win/UpdateMessages.h"
#include "updater/win/UpdaterConfig.h"

namespace tesselin {

class Updater {
 public:
  explicit Updater(UpdaterConfig config);

  // The manifest at the manifest URL (4096 bytes at most) when it parses and
  // its signature verifies.
  UpdateOutcome<UpdateOffer> FetchManifest() const;
  // FetchManifest(), kept only when it names a version newer than the
  // running one (kNotNewer otherwise) and not below the highest version
  // ever offered (kOlderThanOffered).
  UpdateOutcome<UpdateOffer> CheckForNewerUpdate() const;

  // Starts the periodic check thread (once; later calls do nothing). It
  // posts WM_UPDATE_STATE_CHANGED to window for each newly stored version.
  void StartUpdateChecker(HWND window);
  // Wakes the periodic check; the tray program calls it whenever its menu
  // opens. A check follows at most once per 15 minutes.
  void WakeUpdateChecker();
  // "Update now": a thread that checks regardless of the CheckForUpdates
  // setting, posts WM_UPDATE_CHECKED and, for a newer version, downloads it.
  // False, and nothing started, while another manual check or install runs.
  bool CheckForUpdatesNow(HWND window);

  // The stored offer's version, each byte widened to one code unit.
  std::optional<std::u16string> OfferedVersion() const;
  std::optional<UpdateOffer> GetOffer() const;
  // Stores offer when it is newer than the stored one and not below the
  // highest version ever offered; false otherwise.
  bool StoreOffer(const UpdateOffer& offer);

  // Installs the stored offer, or a newer one if the manifest now names
  // one, on a thread of its own that ends with WM_UPDATE_DOWNLOADED. False,
  // and nothing started, when no offer is stored or another manual check or
  // install runs.
  bool InstallOfferedUpdate(HWND window);
  // Downloads the offer's installer into a private folder of its own,
  // checks its digest (and its publisher, when one is configured), then
  // posts WM_UPDATE_DOWNLOADED (ready or failed). A ready installer and its
  // folder are held open against writes and renames until
  // RunUpdateInstaller.
  void DownloadUpdate(HWND window, const UpdateOffer& offer);
  // Starts the installer that the last successful download checked, hidden,
  // with "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART", and does not wait for
  // it. False when nothing checked is ready, the checked file is no longer
  // at its path, or ShellExecuteExW fails.
  bool RunUpdateInstaller(HWND window);

  // Why the last check or download on any of the updater's threads, or
  // through the calls above, gave nothing; nothing when none has failed.
  std::optional<UpdateFailure> LastFailure() const;

  const UpdaterConfig& Config() const;

  // Shared with the updater's threads, which may outlive this object.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The program's one updater, with the built-in configuration.
Updater& ProcessUpdater();

// The operations the tray program calls, on ProcessUpdater().
UpdateOutcome<UpdateOffer> FetchManifest();
UpdateOutcome<UpdateOffer> CheckForNewerUpdate();
void StartUpdateChecker(HWND window);
void WakeUpdateChecker();
void CheckForUpdatesNow(HWND window);
std::optional<std::u16string> OfferedUpdateVersion();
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
