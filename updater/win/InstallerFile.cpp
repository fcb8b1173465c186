/*
 * Takes a downloaded body through a fresh private folder to a checked installer that can be
 * started once. StoreCheckedInstaller drops the old installer, clears earlier folders, writes the
 * body, reopens it and checks what it reads back. The result reaches the slot only after the last
 * check, so the slot holds either nothing or an installer that passed. StartCheckedInstaller takes
 * it out again and launches it while the handles are still open. The slot's mutex guards each
 * handover.
 */
#include "updater/win/InstallerFile.h"

#include <shellapi.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "updater/win/Authenticode.h"
#include "updater/win/PrivateFolder.h"
#include "updater/win/UpdateCrypto.h"

namespace tesselin {
namespace {

// 1 MiB a read: an installer of the full 67108864 bytes takes 64 reads with data and one empty
// read that marks the end.
constexpr DWORD kReadBackChunk = 1 << 20;

// CREATE_NEW fails on a name that exists, so nothing is overwritten. The handle closes on return,
// and must: the later open shares reading only and would fail while a writer is still open. The
// caller's size limit keeps the cast to DWORD exact.
bool WriteWhole(const std::wstring& path, std::string_view body, SECURITY_ATTRIBUTES* security) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), body.data(), static_cast<DWORD>(body.size()), &written, nullptr) &&
         written == body.size();
}

// The digest of the file's bytes from its start, read through file.
std::string DigestOfOpenFile(HANDLE file, size_t expectedBytes) {
  // An empty result means failure: a read error, or a length other than expectedBytes. A file that
  // is too long is given up as soon as the total passes the limit, without reading the rest.
  Sha256Stream digest;
  std::vector<char> chunk(kReadBackChunk);
  size_t total = 0;
  while (true) {
    DWORD read = 0;
    if (!ReadFile(file, chunk.data(), kReadBackChunk, &read, nullptr)) return {};
    // A successful read of no bytes is the end of the file.
    if (read == 0) break;
    total += read;
    if (total > expectedBytes) return {};
    digest.Add(std::string_view(chunk.data(), read));
  }
  if (total != expectedBytes) return {};
  return digest.FinishHex();
}

// Earlier downloads, started or abandoned, go before a new one is made; a
// folder still in use stays until a later download.
void RemoveEarlierDownloads(const std::wstring& downloads) {
  // On the first download the folder does not exist yet; the iterator then sets error and the loop
  // does not run. Removal has an error variable of its own, so one folder that cannot be removed
  // does not end the loop.
  std::error_code error;
  for (std::filesystem::directory_iterator entry(downloads, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    std::filesystem::remove_all(entry->path(), ignored);
  }
}

// mayExist is true for the downloads folder, which stays from one download to the next, and false
// for the new folder inside it, which has to be made by this call.
bool MakeFolder(const std::wstring& path, SECURITY_ATTRIBUTES* security, bool mayExist) {
  if (CreateDirectoryW(path.c_str(), security)) return true;
  return mayExist && GetLastError() == ERROR_ALREADY_EXISTS;
}

// Removes a download folder that failed its checks, once nothing holds it.
class FolderCleanup {
 public:
  explicit FolderCleanup(std::wstring folder) : folder_(std::move(folder)) {}
  ~FolderCleanup() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // An empty folder_ is the mark that tells the destructor to leave the folder alone.
  void Keep() { folder_.clear(); }
  FolderCleanup(const FolderCleanup&) = delete;
  FolderCleanup& operator=(const FolderCleanup&) = delete;

 private:
  std::wstring folder_;
};

// Compares the volume and file index, not the path. Both files are open, so neither index can pass
// to another file meanwhile. A failed query counts as a different file.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

void CheckedInstallerSlot::Hold(CheckedInstaller installer) {
  std::lock_guard lock(mutex_);
  held_ = std::move(installer);
}

void CheckedInstallerSlot::Drop() {
  std::lock_guard lock(mutex_);
  held_.reset();
}

std::optional<CheckedInstaller> CheckedInstallerSlot::Take() {
  std::lock_guard lock(mutex_);
  // Moving out of an optional leaves it engaged, so the exchange with nullopt is what makes a
  // second Take come back empty.
  return std::exchange(held_, std::nullopt);
}

std::wstring CheckedInstallerSlot::HeldPath() {
  std::lock_guard lock(mutex_);
  return held_ ? held_->path : std::wstring();
}

std::optional<UpdateFailure> StoreCheckedInstaller(CheckedInstallerSlot& slot, const std::wstring& downloads,
                                                   std::string_view body, const std::string& sha256,
                                                   const std::wstring& publisher) {
  if (downloads.empty() || body.size() > kInstallerMaxBytes) return UpdateFailure::kStorage;
  // An earlier checked installer is about to be replaced.
  slot.Drop();
  // Has to follow Drop: the held folder handle does not share deletion, so the old folder could
  // not be removed before it is closed.
  RemoveEarlierDownloads(downloads);
  PrivateSecurity security;
  const std::optional<std::wstring> name = UnpredictableName();
  // Valid is tested before Attributes is used, because a null pointer there would give the folder
  // default security instead of failing.
  if (!security.Valid() || !name || !MakeFolder(downloads, security.Attributes(), true)) return UpdateFailure::kStorage;
  const std::wstring folder = downloads + L"\\" + *name;
  if (!MakeFolder(folder, security.Attributes(), false)) return UpdateFailure::kStorage;
  // Declared before the installer, so that its handles close first.
  FolderCleanup cleanup(folder);
  CheckedInstaller installer;
  installer.folder = folder;
  installer.path = folder + L"\\" + kInstallerFileName;
  // Files may be made inside; the folder itself cannot be renamed or
  // deleted while this is open.
  installer.folderHold.Reset(CreateFileW(installer.folder.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!installer.folderHold) return UpdateFailure::kStorage;
  if (!WriteWhole(installer.path, body, security.Attributes())) return UpdateFailure::kStorage;
  // Readers (the installer's own start) may share; writers, renames and
  // deletes may not while this handle is open.
  installer.file.Reset(CreateFileW(installer.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!installer.file) return UpdateFailure::kStorage;
  if (DigestOfOpenFile(installer.file.Get(), body.size()) != sha256) return UpdateFailure::kDigest;
  if (!publisher.empty() && !IsSignedByPublisher(installer.file.Get(), installer.path, publisher)) {
    return UpdateFailure::kPublisher;
  }
  // Each return before this point removes the new folder; from here on it belongs to the installer
  // in the slot.
  cleanup.Keep();
  slot.Hold(std::move(installer));
  return std::nullopt;
}

bool StartCheckedInstaller(CheckedInstallerSlot& slot, HWND window) {
  // Held until ShellExecuteExW has returned: with SEE_MASK_NOASYNC the
  // installer's process exists by then.
  const std::optional<CheckedInstaller> checked = slot.Take();
  // The slot is empty now whatever happens below, so a failed start needs a new download before it
  // can be tried again.
  if (!checked) return false;
  // Asks for attributes only and shares everything, so that this second open does not clash with
  // the handle already held.
  const UniqueHandle named(CreateFileW(checked->path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!named || !SameFile(named.Get(), checked->file.Get())) return false;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC;
  info.hwnd = window;
  info.lpVerb = nullptr;
  info.lpFile = checked->path.c_str();
  info.lpParameters = kInstallerParameters;
  info.lpDirectory = nullptr;
  info.nShow = SW_HIDE;
  return ShellExecuteExW(&info) != FALSE;
}

}  // namespace tesselin
