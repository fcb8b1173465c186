/*
 * Carries an update from the manifest to a checked installer, and posts the outcome to the tray
 * window. The periodic check, the manual check and the install run on detached threads that share
 * State through a shared_ptr, so State lives as long as the last of them. commandRunning admits
 * one manual check or install at a time; the periodic check runs beside them. Network steps go
 * through Guarded, which records failures. RunUpdateInstaller has something to start only after a
 * download has filled the slot.
 */
#include "updater/win/Updater.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "common/win/ThreadName.h"
#include "common/win/WinHandles.h"
#include "updater/Manifest.h"
#include "updater/OfferStore.h"
#include "updater/UpdateCheckLoop.h"
#include "updater/Version.h"
#include "updater/win/HighestOffered.h"
#include "updater/win/HttpsGet.h"
#include "updater/win/InstallerFile.h"
#include "updater/win/UpdateCrypto.h"

namespace tesselin {

namespace {

constexpr wchar_t kCheckerThreadName[] = L"Tesselin update checker";
constexpr wchar_t kManualThreadName[] = L"Tesselin update now";
constexpr wchar_t kInstallThreadName[] = L"Tesselin update install";

// One wide character for each byte, with no decoding, which is exact for ASCII.
std::wstring WidenBytes(std::string_view bytes) { return std::wstring(bytes.begin(), bytes.end()); }

// Starts a detached thread named name; a thread that cannot be made is as
// if the command had not been given.
template <typename Body>
bool StartDetached(const wchar_t* name, Body body) {
  // The std::thread constructor throws when no thread can be made. The closure is destroyed then,
  // and a CommandEnd captured in it clears commandRunning. The catch covers only this start, not
  // what body throws later on its own thread.
  try {
    std::thread([name, body = std::move(body)]() mutable {
      NameThisThread(name);
      body();
    }).detach();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Keep config declared before offer: members are initialised in declaration order, and offer's
// initialisers read config.highestOfferedValue.
struct Updater::State {
  explicit State(UpdaterConfig configuration)
      : config(std::move(configuration)),
        offer(ReadHighestOffered(config.highestOfferedValue),
              [name = config.highestOfferedValue](const std::string& version) { WriteHighestOffered(name, version); }),
        wakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

  // Keeps the latest failure only. A later success does not clear it, so LastFailure may tell of
  // an earlier attempt.
  void RecordFailure(UpdateFailure failure) {
    std::lock_guard lock(failureMutex);
    lastFailure = failure;
  }

  const UpdaterConfig config;
  OfferStore offer;
  const UniqueHandle wakeEvent;  // auto-reset, set by WakeUpdateChecker
  std::atomic<bool> checkerStarted{false};
  // Set while a manual check or an install runs: a second one is refused,
  // so that clicks on a stalled server cannot pile up threads.
  std::atomic<bool> commandRunning{false};
  CheckedInstallerSlot checkedInstaller;
  mutable std::mutex failureMutex;
  std::optional<UpdateFailure> lastFailure;
};

namespace {

UpdateOutcome<UpdateOffer> FetchManifestWith(const UpdaterConfig& config) {
  UpdateOutcome<std::string> body = HttpsGet(config.manifestUrl, kManifestMaxBytes, config.manifestLimits);
  if (!body) return body.Failure();
  // Parsing comes before the signature check because the signature covers a message built from the
  // parsed offer. The offer is returned only once the signature has held.
  std::optional<UpdateOffer> offer = ParseManifest(*body);
  if (!offer) return UpdateFailure::kGrammar;
  if (!VerifyManifestSignature(*offer, config.signingKey)) return UpdateFailure::kSignature;
  return std::move(*offer);
}

UpdateOutcome<UpdateOffer> CheckForNewerUpdateWith(Updater::State& state) {
  UpdateOutcome<UpdateOffer> offer = FetchManifestWith(state.config);
  if (!offer) return offer;
  // Two separate floors. With 1.4 running and 1.6 offered before, a manifest for 1.5 passes this
  // test and is refused by the next.
  if (!IsNewerVersion(offer->version, state.config.runningVersion)) return UpdateFailure::kNotNewer;
  if (state.offer.IsBelowHighest(offer->version)) return UpdateFailure::kOlderThanOffered;
  return offer;
}

// Catches what the steps may throw (out of memory for a body): a failed
// step like any other.
template <typename Step>
auto Guarded(Updater::State& state, Step step) -> decltype(step()) {
  try {
    decltype(step()) outcome = step();
    // Being up to date is recorded too: kNotNewer is a failure here like the others.
    if (!outcome) state.RecordFailure(outcome.Failure());
    return outcome;
  } catch (...) {
    // Whatever was thrown is reported as kStorage, since the exception itself is not looked at.
    state.RecordFailure(UpdateFailure::kStorage);
    return UpdateFailure::kStorage;
  }
}

// Downloads, checks and holds the installer; the message to post after.
WPARAM DownloadWith(Updater::State& state, const UpdateOffer& offer) {
  const UpdateOutcome<bool> ready = Guarded(state, [&]() -> UpdateOutcome<bool> {
    // Asked again here because DownloadUpdate passes in its caller's offer without the checks of
    // the other paths.
    if (state.offer.IsBelowHighest(offer.version)) return UpdateFailure::kOlderThanOffered;
    UpdateOutcome<std::string> body = HttpsGet(WidenBytes(offer.url), kInstallerMaxBytes, state.config.installerLimits);
    if (!body) return body.Failure();
    // Checked in memory before anything is stored, so a body with the wrong digest leaves an
    // installer already in the slot untouched.
    if (Sha256Hex(*body) != offer.sha256) return UpdateFailure::kDigest;
    if (std::optional<UpdateFailure> failure = StoreCheckedInstaller(
            state.checkedInstaller, state.config.downloadFolder, *body, offer.sha256, state.config.publisher)) {
      return *failure;
    }
    return true;
  });
  return ready ? kUpdateDownloadReady : kUpdateDownloadFailed;
}

// Marks the one manual check or install as ended; done before its last
// message, so that the window may start the next one as soon as it hears.
class CommandEnd {
 public:
  explicit CommandEnd(std::shared_ptr<Updater::State> state) : state_(std::move(state)) {}
  ~CommandEnd() { Now(); }
  // A moved-from object has a null state_ and does nothing when destroyed, so the mark can travel
  // into a thread's closure without being cleared on the way.
  CommandEnd(CommandEnd&&) = default;
  void Now() {
    if (state_) state_->commandRunning = false;
    // Letting go of state_ makes the destructor's later call do nothing. Otherwise it could clear
    // the flag of a next command, begun by the window after the last message.
    state_.reset();
  }

 private:
  std::shared_ptr<Updater::State> state_;
};

// The periodic check's surroundings in the product.
class CheckerHost final : public UpdateCheckHost {
 public:
  CheckerHost(std::shared_ptr<Updater::State> state, HWND window) : state_(std::move(state)), window_(window) {}

  uint64_t NowMs() override { return GetTickCount64(); }
  CheckerWaitEnd WaitForWake(uint32_t timeoutMs) override {
    const DWORD result = WaitForSingleObject(state_->wakeEvent.Get(), timeoutMs);
    // The event resets itself when a wait succeeds, so each wake ends one wait.
    if (result == WAIT_OBJECT_0) return CheckerWaitEnd::kWoken;
    // Without a usable event the wait would return at once: sleep instead.
    if (result != WAIT_TIMEOUT) Sleep(timeoutMs);
    return CheckerWaitEnd::kTimedOut;
  }
  // The qualified name is needed: unqualified, the call would find this method again and recurse
  // without end.
  bool IsCheckForUpdates() override { return tesselin::IsCheckForUpdates(); }
  std::optional<UpdateOffer> CheckForNewerUpdate() override {
    // The loop sees only an offer or nothing; Guarded has recorded the reason by then.
    return std::move(Guarded(*state_, [&] { return CheckForNewerUpdateWith(*state_); })).TakeValue();
  }
  bool StoreOffer(const UpdateOffer& offer) override { return state_->offer.Store(offer); }
  void AnnounceOffer() override { PostMessageW(window_, WM_UPDATE_STATE_CHANGED, 0, 0); }

 private:
  std::shared_ptr<Updater::State> state_;
  HWND window_;
};

}  // namespace

Updater::Updater(UpdaterConfig config) : state_(std::make_shared<State>(std::move(config))) {}

const UpdaterConfig& Updater::Config() const { return state_->config; }

UpdateOutcome<UpdateOffer> Updater::FetchManifest() const {
  return Guarded(*state_, [&] { return FetchManifestWith(state_->config); });
}

UpdateOutcome<UpdateOffer> Updater::CheckForNewerUpdate() const {
  return Guarded(*state_, [&] { return CheckForNewerUpdateWith(*state_); });
}

void Updater::StartUpdateChecker(HWND window) {
  // The exchange tests and sets in one step, so two callers at once cannot both start a checker.
  if (state_->checkerStarted.exchange(true)) return;
  const bool started = StartDetached(kCheckerThreadName, [state = state_, window] {
    CheckerHost host(state, window);
    RunUpdateCheckLoop(host, state->config.checkTiming);
  });
  // Lets a later call try again.
  if (!started) state_->checkerStarted = false;
}

// A wake that comes while the checker is busy stays set until its next wait; several such wakes
// count as one.
void Updater::WakeUpdateChecker() { SetEvent(state_->wakeEvent.Get()); }

// False means that a command is running already or no thread could be made, and no message
// follows. Otherwise the window hears kUpdateCheckFailed or kUpdateCheckCurrent, or
// kUpdateCheckInstalling followed later by WM_UPDATE_DOWNLOADED.
bool Updater::CheckForUpdatesNow(HWND window) {
  if (state_->commandRunning.exchange(true)) return false;
  CommandEnd end(state_);
  return StartDetached(kManualThreadName, [state = state_, window, end = std::move(end)]() mutable {
    UpdateOutcome<UpdateOffer> fetched = Guarded(*state, [&] { return FetchManifestWith(state->config); });
    if (!fetched) {
      end.Now();
      PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckFailed, 0);
      return;
    }
    UpdateOffer offer = std::move(*fetched);
    // What is on offer already is never traded for an older manifest.
    if (std::optional<UpdateOffer> stored = state->offer.Copy();
        stored && !IsNewerVersion(offer.version, stored->version)) {
      // With 1.6 stored and 1.5 or 1.6 in the manifest, the stored offer is used; 1.7 would
      // replace it.
      offer = std::move(*stored);
    }
    if (!IsNewerVersion(offer.version, state->config.runningVersion)) {
      end.Now();
      PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckCurrent, 0);
      return;
    }
    if (state->offer.IsBelowHighest(offer.version)) {
      // Recorded by hand, since this comparison runs outside Guarded.
      state->RecordFailure(UpdateFailure::kOlderThanOffered);
      end.Now();
      PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckFailed, 0);
      return;
    }
    state->offer.Store(offer);
    // Posted before the long download, while commandRunning is still set, so another click is
    // still refused.
    PostMessageW(window, WM_UPDATE_CHECKED, kUpdateCheckInstalling, 0);
    const WPARAM downloaded = DownloadWith(*state, offer);
    end.Now();
    PostMessageW(window, WM_UPDATE_DOWNLOADED, downloaded, 0);
  });
}

std::optional<std::u16string> Updater::OfferedVersion() const {
  const std::optional<UpdateOffer> offer = state_->offer.Copy();
  if (!offer) return std::nullopt;
  return std::u16string(offer->version.begin(), offer->version.end());
}

std::optional<UpdateOffer> Updater::GetOffer() const { return state_->offer.Copy(); }

bool Updater::StoreOffer(const UpdateOffer& offer) { return state_->offer.Store(offer); }

bool Updater::InstallOfferedUpdate(HWND window) {
  // Looked up before the flag is taken, so that returning without an offer has nothing to release.
  std::optional<UpdateOffer> copy = state_->offer.Copy();
  if (!copy) return false;
  if (state_->commandRunning.exchange(true)) return false;
  CommandEnd end(state_);
  return StartDetached(
      kInstallThreadName, [state = state_, window, copy = std::move(*copy), end = std::move(end)]() mutable {
        UpdateOutcome<UpdateOffer> newer = Guarded(*state, [&] { return CheckForNewerUpdateWith(*state); });
        // With 1.5 on offer and 1.6 now in the manifest, 1.6 is installed, provided the store
        // accepts it. If the check fails, for example without a connection, the install goes on
        // with 1.5.
        if (newer && IsNewerVersion(newer->version, copy.version) && state->offer.Store(*newer))
          copy = std::move(*newer);
        const WPARAM downloaded = DownloadWith(*state, copy);
        end.Now();
        PostMessageW(window, WM_UPDATE_DOWNLOADED, downloaded, 0);
      });
}

void Updater::DownloadUpdate(HWND window, const UpdateOffer& offer) {
  // Runs on the calling thread, which is held up until the download has ended; the message is
  // posted after that, on failure too.
  PostMessageW(window, WM_UPDATE_DOWNLOADED, DownloadWith(*state_, offer), 0);
}

bool Updater::RunUpdateInstaller(HWND window) { return StartCheckedInstaller(state_->checkedInstaller, window); }

std::optional<UpdateFailure> Updater::LastFailure() const {
  std::lock_guard lock(state_->failureMutex);
  return state_->lastFailure;
}

}  // namespace tesselin
