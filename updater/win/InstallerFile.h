// The downloaded installer on disk, from its digest check to its start.
//
// The per-user folder is writable by every program of the user, so a file
// that was checked and then closed could be swapped before it starts. The
// checked file is therefore read back and checked again through a handle
// that lets others read it but not write, rename or delete it, and that
// handle is held until the installer has been started.
#pragma once

#include <windows.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "common/win/WinHandles.h"

namespace tesselin {

inline constexpr size_t kInstallerMaxBytes = 67108864;
inline constexpr wchar_t kInstallerParameters[] = L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART";

// The handle of the last installer that passed its checks, and its path.
class CheckedInstallerSlot {
 public:
  void Hold(std::wstring path, UniqueHandle file);
  // Gives up what is held (the file may be replaced from now on).
  void Drop();
  // Hands over the held handle when it is for path.
  UniqueHandle Take(const std::wstring& path);

 private:
  std::mutex mutex_;
  std::wstring path_;
  UniqueHandle file_;
};

// Writes body to path (no sharing, replacing an existing file), reads the
// file back through a write-denying handle, and holds that handle in slot
// when what was read has the digest sha256. False on any failure; a file
// that could not be written whole is deleted.
bool StoreCheckedInstaller(CheckedInstallerSlot& slot, const std::wstring& path, std::string_view body,
                           const std::string& sha256);

// Starts the installer held in slot for path with ShellExecuteExW (hidden,
// the installer's silent parameters, window as owner) and then lets the
// handle go. False when nothing is held for path or the start fails.
bool StartCheckedInstaller(CheckedInstallerSlot& slot, const std::wstring& path, HWND window);

}  // namespace tesselin
