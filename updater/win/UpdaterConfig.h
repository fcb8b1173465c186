// Where updates come from, who signs them, what runs now, where installers
// are downloaded and how long each step may take. The shipped program uses
// the built-in values only: a setting that redirected updates, or that
// lengthened or shortened their time limits, would let any program of the
// session steer what gets installed or when checks stop. Tests pass values
// of their own.
#pragma once

#include <string>
#include <vector>

#include "updater/TransferLimits.h"
#include "updater/UpdateCheckLoop.h"
#include "updater/win/HighestOffered.h"

namespace tesselin {

struct UpdaterConfig {
  std::wstring manifestUrl;
  std::vector<unsigned char> signingKey;  // 72-byte CNG ECC public-key blob
  std::string runningVersion;
  std::wstring downloadFolder;  // one private folder per download inside; empty: every download fails
  // The Authenticode publisher the installer must be signed by; empty: no
  // Authenticode requirement (the signed manifest's digest still holds).
  std::wstring publisher;
  // The settings value that keeps the highest version ever offered.
  std::wstring highestOfferedValue = kHighestOfferedVersionValue;
  TransferLimits manifestLimits = kManifestLimits;
  TransferLimits installerLimits = kInstallerLimits;
  CheckTiming checkTiming{};
};

// Local application data + "\Tesselin\Updates"; empty when the known folder
// cannot be found. The per-user folder is made at start-up, not here; the
// Updates folder by the first download.
std::wstring UpdateDownloadFolder();

// The manifest URL, signing key and publisher built into this program, its
// running version and UpdateDownloadFolder().
UpdaterConfig BuiltInUpdaterConfig();

}  // namespace tesselin
