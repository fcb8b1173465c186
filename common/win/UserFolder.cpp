/*
 * Derives the per-user path and, in a separate step, creates it; an empty path carries a failed
 * lookup into a false result.
 */
#include "common/win/UserFolder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "common/win/WinHandles.h"

namespace tesselin {

std::u16string PerUserFolder() {
  PWSTR base = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &base);
  std::u16string folder;
  if (SUCCEEDED(hr) && base) {
    folder = FromWide(base);
    folder += u"\\Tesselin";
  }
  // Runs after a failed lookup too, as the shell call requires; null is accepted.
  CoTaskMemFree(base);
  return folder;
}

bool CreatePerUserFolder(const std::u16string& folder) {
  if (folder.empty()) return false;
  return CreateDirectoryW(WidePtr(folder), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace tesselin
