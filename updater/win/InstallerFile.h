// The downloaded installer on disk, from its digest check to its start.
//
// Each download goes into a folder of its own under the downloads folder,
// with a fresh unpredictable name and a security descriptor for the user
// and the system only. The per-user folder above it is writable by every
// program of the user, so a file that was checked and then closed, or a
// folder that was renamed, could be swapped before the start. The checked
// file is therefore read back and checked again through a handle that lets
// others read it but not write, rename or delete it, its folder is held
// open against renaming and deleting, both until the installer has been
// started, and the start goes ahead only while the path still names the
// file that was checked.
#pragma once

#include <windows.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/win/WinHandles.h"
#include "updater/UpdateFailure.h"

namespace tesselin {

inline constexpr size_t kInstallerMaxBytes = 67108864;
inline constexpr wchar_t kInstallerParameters[] = L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART";
inline constexpr wchar_t kInstallerFileName[] = L"Tesselin-Update.exe";

// An installer that passed its checks, held until it is started.
struct CheckedInstaller {
  std::wstring folder;
  std::wstring path;
  UniqueHandle folderHold;  // no delete sharing: the folder cannot be renamed
  UniqueHandle file;        // read only, sharing read: nobody can change the file
};

// The last installer that passed its checks.
class CheckedInstallerSlot {
 public:
  void Hold(CheckedInstaller installer);
  // Gives up what is held (its folder may be removed from now on).
  void Drop();
  // Hands over what is held, if anything.
  std::optional<CheckedInstaller> Take();
  // The held installer's path; empty when nothing is held.
  std::wstring HeldPath();

 private:
  std::mutex mutex_;
  std::optional<CheckedInstaller> held_;
};

// Removes earlier downloads under downloads, makes the new download's
// folder, writes body there, reads it back through a write-denying handle
// and holds it in slot when what was read has the digest sha256 and, with
// a publisher named, an Authenticode signature of that publisher. Nothing
// on success; the reason otherwise (kStorage, kDigest, kPublisher), with
// the new folder removed again.
std::optional<UpdateFailure> StoreCheckedInstaller(CheckedInstallerSlot& slot, const std::wstring& downloads,
                                                   std::string_view body, const std::string& sha256,
                                                   const std::wstring& publisher);

// Starts the installer held in slot with ShellExecuteExW (hidden, the
// installer's silent parameters, window as owner) from its folder, then
// lets the hold go. False when nothing is held, its path no longer names
// the checked file, or the start fails.
bool StartCheckedInstaller(CheckedInstallerSlot& slot, HWND window);

}  // namespace tesselin
