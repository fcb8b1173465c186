#include "updater/win/InstallerFile.h"

#include <shellapi.h>

#include <utility>
#include <vector>

#include "updater/win/UpdateCrypto.h"

namespace tesselin {
namespace {

constexpr DWORD kReadBackChunk = 1 << 20;

bool WriteWhole(const std::wstring& path, std::string_view body) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file.Get(), body.data(), static_cast<DWORD>(body.size()), &written, nullptr) &&
                     written == body.size();
  file.Reset();
  if (!whole) DeleteFileW(path.c_str());
  return whole;
}

// The digest of the file's bytes from its start, read through file.
std::string DigestOfOpenFile(HANDLE file, size_t expectedBytes) {
  Sha256Stream digest;
  std::vector<char> chunk(kReadBackChunk);
  size_t total = 0;
  while (true) {
    DWORD read = 0;
    if (!ReadFile(file, chunk.data(), kReadBackChunk, &read, nullptr)) return {};
    if (read == 0) break;
    total += read;
    if (total > expectedBytes) return {};
    digest.Add(std::string_view(chunk.data(), read));
  }
  if (total != expectedBytes) return {};
  return digest.FinishHex();
}

}  // namespace

void CheckedInstallerSlot::Hold(std::wstring path, UniqueHandle file) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
  file_ = std::move(file);
}

void CheckedInstallerSlot::Drop() {
  std::lock_guard lock(mutex_);
  path_.clear();
  file_.Reset();
}

UniqueHandle CheckedInstallerSlot::Take(const std::wstring& path) {
  std::lock_guard lock(mutex_);
  if (!file_ || path_ != path) return {};
  path_.clear();
  return std::move(file_);
}

bool StoreCheckedInstaller(CheckedInstallerSlot& slot, const std::wstring& path, std::string_view body,
                           const std::string& sha256) {
  if (path.empty() || body.size() > kInstallerMaxBytes) return false;
  // An earlier checked file at this path is about to be replaced.
  slot.Drop();
  if (!WriteWhole(path, body)) return false;
  // Readers (the installer's own start) may share; writers, renames and
  // deletes may not while this handle is open.
  UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  if (DigestOfOpenFile(file.Get(), body.size()) != sha256) return false;
  slot.Hold(path, std::move(file));
  return true;
}

bool StartCheckedInstaller(CheckedInstallerSlot& slot, const std::wstring& path, HWND window) {
  // Held until ShellExecuteExW has returned: with SEE_MASK_NOASYNC the
  // installer's process exists by then.
  const UniqueHandle checked = slot.Take(path);
  if (!checked) return false;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC;
  info.hwnd = window;
  info.lpVerb = nullptr;
  info.lpFile = path.c_str();
  info.lpParameters = kInstallerParameters;
  info.lpDirectory = nullptr;
  info.nShow = SW_HIDE;
  return ShellExecuteExW(&info) != FALSE;
}

}  // namespace tesselin
