// What the updater's Windows tests share: the loopback HTTPS server and its
// folder, the test signing key, a window that collects posted messages, and
// files.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/win/UpdaterConfig.h"

namespace tesselin::testing {

// The fixture's server: files put under its root are served at Url(path).
class TestServer {
 public:
  static const TestServer& Get();

  std::wstring Url(std::string_view path) const;
  // The same path on the fixture's port that accepts and never answers.
  std::wstring SilentUrl(std::string_view path) const;
  void Put(std::string_view path, std::string_view bytes) const;
  // How the server answers path from now on when a request has no query
  // of its own ("hold=headers", "trickle=300"); empty: plainly.
  void Shape(std::string_view path, std::string_view query) const;
  std::wstring LocalPath(std::string_view path) const;
  void Remove(std::string_view path) const;
  // "GET <path> <user agent>" for each request so far.
  std::vector<std::string> Requests() const;
  size_t RequestCount(std::string_view pathPart) const;

 private:
  std::wstring root_;
  std::wstring state_;
  int port_ = 0;
  int silentPort_ = 0;
};

// The test key's 72-byte public blob and 104-byte private blob.
std::vector<unsigned char> TestPublicKey();
std::vector<unsigned char> TestPrivateKey();
// A manifest signed with CNG by the private blob, with a trailing line feed.
std::string SignManifest(std::string_view version, std::string_view url, std::string_view sha256,
                         const std::vector<unsigned char>& privateKey);

// A fresh, empty folder for one test's files.
std::wstring FreshFolder(std::wstring_view name);

// A configuration of the updater for the test server and key, downloading
// into downloadFolder, with a settings value of its own (deleted first) for
// the highest version offered.
UpdaterConfig TestConfig(std::string_view manifestPath, std::string_view runningVersion, std::wstring downloadFolder);

// The installers downloaded into a download folder: one path per download
// folder inside that holds one.
std::vector<std::wstring> DownloadedInstallers(const std::wstring& downloadFolder);
// The folders inside a download folder.
std::vector<std::wstring> FoldersIn(const std::wstring& folder);

// Waits up to timeoutMs for what() to hold, checking every 20 ms.
bool WaitUntil(const std::function<bool()>& what, DWORD timeoutMs = 120000);

// A message-only window; Wait takes the next posted message of one kind.
class MessageWindow {
 public:
  MessageWindow();
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Handle() const { return window_; }
  // The default is for messages that must come: long enough for a 64 MiB
  // download over TLS while a whole parallel test run loads the machine,
  // and only ever waited out by a failing test.
  std::optional<WPARAM> Wait(UINT message, DWORD timeoutMs = 120000) const;

 private:
  HWND window_ = nullptr;
};

std::optional<std::string> ReadWholeFile(const std::wstring& path);
void WriteWholeFile(const std::wstring& path, std::string_view bytes);
std::wstring Widen(std::string_view text);

}  // namespace tesselin::testing
