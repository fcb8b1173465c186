#include "updater/win/UpdaterConfig.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "TesselinVersion.h"
#include "UpdaterBuiltIns.h"

namespace tesselin {

std::wstring UpdateDownloadFolder() {
  PWSTR base = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base)) && base) {
    path = base;
    path += L"\\Tesselin\\Updates";
  }
  CoTaskMemFree(base);
  return path;
}

UpdaterConfig BuiltInUpdaterConfig() {
  UpdaterConfig config;
  config.manifestUrl = kBuiltInManifestUrl;
  config.signingKey.assign(std::begin(kBuiltInSigningKey), std::end(kBuiltInSigningKey));
  config.runningVersion = kVersionText;
  config.downloadFolder = UpdateDownloadFolder();
  config.publisher = kBuiltInPublisher;
  return config;
}

}  // namespace tesselin
