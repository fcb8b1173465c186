/*
 * Carries an update from the signed manifest to a started installer, reporting progress by
 * messages posted to a window. The work sits in free functions that take the configuration or the
 * State, and the public methods are thin calls to them. Detached threads can therefore run the
 * same code while holding their own shared_ptr to State, even after the Updater is gone. The
 * configuration is const and read without a lock. A download fills the checked-installer slot,
 * which RunUpdateInstaller later draws on.
 */
#include "updater/win/Updater.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "common/win/WinHandles.h"
#include "updater/Manifest.h"
#include "updater/OfferStore.h"
#include "updater/UpdateCheckLoop.h"
#include "updater/Version.h"
#include "updater/win/HttpsGet.h"
#include "updater/win/InstallerFile.h"
#include "updater/win/UpdateCrypto.h"

namespace tesselin {

namespace {

// Nothing is decoded: ASCII text comes through unchanged, but a multi-byte UTF-8 sequence would
// not become its character.
std::wstring WidenBytes(std::string_view bytes) { return std::wstring(bytes.begin(), bytes.end()); }

// Starts a detached thread; a thread that cannot be made is as if the
// command had not been given.
template <typename Body>
bool StartDetached(Body body) {
  // The try covers only the making of the thread. An exception that leaves body on the new thread
  // ends the process, so the network steps below are caught where they run.
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

struct Updater::State {
  explicit State(UpdaterConfig configuration)
      : config(std::move(configuration)), wakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

  const UpdaterConfig config;
  OfferStore offer;
  // A wake that arrives while the checker is busy stays set until its next wait, and several such
  // wakes count as one.
  const UniqueHandle wakeEvent;  // auto-reset, set by WakeUpdateChecker
  std::atomic<bool> checkerStarted{false};
  CheckedInstallerSlot checkedInstaller;
};

namespace {

std::optional<UpdateOffer> FetchManifestWith(const UpdaterConfig& config) {
  std::optional<std::string> body = HttpsGet(config.manifestUrl, kManifestMaxBytes);
  if (!body) return std::nullopt;
  std::optional<UpdateOffer> offer = ParseManifest(*body);
  // The parsed fields leave this function only after the signature has verified. A failed fetch, a
  // parse error and a bad signature all look the same to the caller.
  if (!offer || !VerifyManifestSignature(*offer, config.signingKey)) return std::nullopt;
  return offer;
}

std::optional<UpdateOffer> CheckForNewerUpdateWith(const UpdaterConfig& config) {
  std::optional<UpdateOffer> offer = FetchManifestWith(config);
  if (!offer || !IsNewerVersion(offer->version, config.runningVersion)) return std::nullopt;
  return offer;
}

void DownloadWith(Updater::State& state, HWND window, const UpdateOffer& offer) {
  bool ready = false;
  try {
    std::optional<std::string> body = HttpsGet(WidenBytes(offer.url), kInstallerMaxBytes);
    // The order of the operands matters: a body whose digest differs from the offer's is never
    // handed on to be stored.
    ready = body && Sha256Hex(*body) == offer.sha256 &&
            StoreCheckedInstaller(state.checkedInstaller, state.config.installerPath, *body, offer.sha256);
  } catch (...) {
    ready = false;  // out of memory for the body: a failed download
  }
  // Outside the try, so success, failure and exception all end in one message and the window is
  // not left waiting.
  PostMessageW(window, WM_UPDATE_DOWNLOADED, ready ? kUpdateDownloadReady : kUpdateDownloadFailed, 0);
}

// The periodic check's surroundings in the product.
class CheckerHost final : public UpdateCheckHost {
 public:
  CheckerHost(std::shared_ptr<Updater::State> state, HWND window) : state_(std::move(state)), window_(window) {}

  uint64_t NowMs() override { return GetTickCount64(); }
  CheckerWaitEnd WaitForWake(uint32_t timeoutMs) override {
    const DWORD result = WaitForSingleObject(state_->wakeEvent.Get(), timeoutMs);
    if (result == WAIT_OBJECT_0) return CheckerWaitEnd::kWoken;
    // Without a usable event the wait would return at once: sleep instead.
    if (result != WAIT_TIMEOUT) Sleep(timeoutMs);
    return CheckerWaitEnd::kTimedOut;
  }
  // The qualified name reaches the free function; without it the method would call itself.
  bool IsCheckForUpdates() override { return tesselin::IsCheckForUpdates(); }
  // Exceptions stop here, so to the check loop a failed check is the same as no newer version.
  std::optional<UpdateOffer> CheckForNewerUpdate() override {
    try {
      return CheckForNewerUpdateWith(state_->config);
    } catch (...) {
      return std::nullopt;
    }
  }
  void StoreOffer(const UpdateOffer& offer) override { state_->offer.Store(offer); }
  void AnnounceOffer() override { PostMessageW(window_, WM_UPDATE_STATE_CHANGED, 0, 0); }

 private:
  std::shared_ptr<Updater::State> state_;
  HWND window_;
};

}  // namespace

Updater::Updater(UpdaterConfig config) : state_(std::make_shared<State>(std::move(config))) {}

const UpdaterConfig& Updater::Config() const { return state_->config; }

std::optional<UpdateOffer> Updater::FetchManifest() const { return FetchManifestWith(state_->config); }

std::optional<UpdateOffer> Updater::CheckForNewerUpdate() const { return CheckForNewerUpdateWith(state_->config); }

void Updater::StartUpdateChecker(HWND window) {
  // The exchange tests and sets in one step, so of two simultaneous calls only one sees false and
  // goes on.
  if (state_->checkerStarted.exchange(true)) return;
  const bool started = StartDetached([state = state_, window] {
    CheckerHost host(state, window);
    RunUpdateCheckLoop(host);
  });
  // Clearing the flag lets a later call try again when no thread could be made.
  if (!started) state_->checkerStarted = false;
}

void Updater::WakeUpdateChecker() { SetEvent(state_->wakeEvent.Get()); }

void Updater::CheckForUpdatesNow(HWND window) {
  StartDetached([state = state_, window] {
    std::optional<UpdateOffer> offer;
    try {
      offer = FetchManifestWith(state->config);
    } catch (...) {
      offer.reset();
    }
    if (!offer) {
      PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckFailed, 0);
    } else if (!IsNewerVersion(offer->version, state->config.runningVersion)) {
      PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckCurrent, 0);
    } else {
      // Stored before the message is posted, so a window that reacts by asking for the offered
      // version finds it.
      state->offer.Store(*offer);
      // Posted before the download begins, so WM_UPDATE_CHECKED precedes the WM_UPDATE_DOWNLOADED
      // that DownloadWith posts.
      PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckInstalling, 0);
      DownloadWith(*state, window, *offer);
    }
  });
}

std::optional<std::wstring> Updater::GetOfferedVersion() const {
  const std::optional<UpdateOffer> offer = state_->offer.Copy();
  if (!offer) return std::nullopt;
  return WidenBytes(offer->version);
}

std::optional<UpdateOffer> Updater::GetOffer() const { return state_->offer.Copy(); }

void Updater::StoreOffer(const UpdateOffer& offer) { state_->offer.Store(offer); }

bool Updater::InstallOfferedUpdate(HWND window) {
  std::optional<UpdateOffer> copy = state_->offer.Copy();
  if (!copy) return false;
  // The thread works on its own copy, so a later StoreOffer does not change a download under way.
  // The lambda is mutable because that copy may be replaced. The result is also false when the
  // thread cannot be made.
  return StartDetached([state = state_, window, copy = std::move(*copy)]() mutable {
    try {
      // The comparison is with the running version, not the stored offer, so a manifest that names
      // the stored version again replaces the copy too.
      if (std::optional<UpdateOffer> newer = CheckForNewerUpdateWith(state->config)) {
        copy = std::move(*newer);
        state->offer.Store(copy);
      }
    } catch (...) {
      // No newer offer: the stored one is installed.
    }
    DownloadWith(*state, window, copy);
  });
}

// Blocks the caller for the whole download, unlike InstallOfferedUpdate.
void Updater::DownloadUpdate(HWND window, const UpdateOffer& offer) { DownloadWith(*state_, window, offer); }

bool Updater::RunUpdateInstaller(HWND window) {
  return StartCheckedInstaller(state_->checkedInstaller, state_->config.installerPath, window);
}

}  // namespace tesselin
