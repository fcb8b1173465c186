/*
 * Assembles the shipped program's updater settings from compiled-in constants and the user's local
 * application data folder.
 */
#include "updater/win/UpdaterConfig.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "UpdaterBuiltIns.h"

namespace tesselin {

std::wstring UpdateInstallerPath() {
  PWSTR base = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base)) && base) {
    path = base;
    path += L"\\Tesselin\\Tesselin-Update.exe";
  }
  // Runs on both paths: the shell requires the free even after a failure, and null is accepted.
  CoTaskMemFree(base);
  return path;
}

UpdaterConfig BuiltInUpdaterConfig() {
  return UpdaterConfig{kBuiltInManifestUrl,
                       std::vector<unsigned char>(std::begin(kBuiltInSigningKey), std::end(kBuiltInSigningKey)),
                       TESSELIN_VERSION_TEXT, UpdateInstallerPath()};
}

}  // namespace tesselin
