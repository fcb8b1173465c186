// What the updater's Windows tests share: the loopback HTTPS server and its
// folder, the test signing key, a window that collects posted messages, and
// files.
#pragma once

#include <windows.h>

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
  void Put(std::string_view path, std::string_view bytes) const;
  std::wstring LocalPath(std::string_view path) const;
  void Remove(std::string_view path) const;
  // "GET <path> <user agent>" for each request so far.
  std::vector<std::string> Requests() const;
  size_t RequestCount(std::string_view pathPart) const;

 private:
  std::wstring root_;
  std::wstring state_;
  int port_ = 0;
};

// The test key's 72-byte public blob and 104-byte private blob.
std::vector<unsigned char> TestPublicKey();
std::vector<unsigned char> TestPrivateKey();
// A manifest signed with CNG by the private blob, with a trailing line feed.
std::string SignManifest(std::string_view version, std::string_view url, std::string_view sha256,
                         const std::vector<unsigned char>& privateKey);

// A fresh, empty folder for one test's files, and the installer path in it.
std::wstring FreshFolder(std::wstring_view name);

// A configuration of the updater for the test server and key.
UpdaterConfig TestConfig(std::string_view manifestPath, std::string_view runningVersion,
                         std::wstring installerPath);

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
