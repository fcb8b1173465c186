// Where updates come from, who signs them, what runs now and where the
// installer goes. The shipped program uses the built-in values only: a
// setting that redirected updates would let any program of the session
// choose what gets installed. Tests pass values of their own.
#pragma once

#include <string>
#include <vector>

namespace tesselin {

struct UpdaterConfig {
  std::wstring manifestUrl;
  std::vector<unsigned char> signingKey;  // 72-byte CNG ECC public-key blob
  std::string runningVersion;
  std::wstring installerPath;  // empty: every download fails
};

// Local application data + "\Tesselin\Tesselin-Update.exe"; empty when the
// known folder cannot be found. The folder is made at start-up, not here.
std::wstring UpdateInstallerPath();

// The manifest URL and signing key built into this program, its running
// version and UpdateInstallerPath().
UpdaterConfig BuiltInUpdaterConfig();

}  // namespace tesselin
