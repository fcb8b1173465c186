/*
 * Feeds the updater's tests from environment variables and from files the HTTPS server leaves in
 * its state folder; a missing one throws std::runtime_error, so a test stops with the reason. A
 * test puts files under the server root, points a configuration at them with TestConfig, and then
 * looks at the server log, the download folder or the messages posted to its window. The port
 * files must exist before the first TestServer::Get(), which reads them once for the whole
 * process. The log is read afresh at each call.
 */
#include "updater/tests/UpdaterTestSupport.h"

#include <bcrypt.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/win/Settings.h"
#include "updater/HexText.h"
#include "updater/win/UpdateCrypto.h"

namespace tesselin::testing {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  // Zero means unset or empty. A value of 1023 characters is the longest that fits; for a longer
  // one the call returns the size it needs, above 1024, and the buffer must not be used.
  if (length == 0 || length >= 1024) throw std::runtime_error("test environment variable missing");
  return std::wstring(value, length);
}

std::wstring Backslashed(std::string_view path) {
  std::wstring wide = Widen(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

std::vector<unsigned char> HexFileBytes(const std::wstring& path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) throw std::runtime_error("test key file missing");
  std::vector<unsigned char> bytes;
  // Two digits make a byte, up to the first line feed or until fewer than two characters are left:
  // "0a1f\n" gives 0x0a and 0x1f, then stops at i = 4.
  for (size_t i = 0; i + 1 < text->size() && (*text)[i] != '\n'; i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(text->substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

}  // namespace

// Widens each char by itself, without a code page, so it suits ASCII only: a multi-byte UTF-8
// character would become several wide ones.
std::wstring Widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }

const TestServer& TestServer::Get() {
  // Initialised once, even with several threads calling. If the lambda throws, the object does not
  // count as initialised and the next call tries again.
  static const TestServer server = [] {
    TestServer s;
    s.root_ = Environment(L"TESSELIN_UPDATER_TEST_ROOT");
    s.state_ = Environment(L"TESSELIN_UPDATER_TEST_HTTPS");
    const std::optional<std::string> port = ReadWholeFile(s.state_ + L"\\port");
    if (!port) throw std::runtime_error("the HTTPS server wrote no port");
    s.port_ = std::stoi(*port);
    const std::optional<std::string> silent = ReadWholeFile(s.state_ + L"\\silent-port");
    if (!silent) throw std::runtime_error("the HTTPS server wrote no silent port");
    s.silentPort_ = std::stoi(*silent);
    return s;
  }();
  return server;
}

std::wstring TestServer::Url(std::string_view path) const {
  return L"https://localhost:" + std::to_wstring(port_) + L"/" + Widen(path);
}

std::wstring TestServer::SilentUrl(std::string_view path) const {
  return L"https://localhost:" + std::to_wstring(silentPort_) + L"/" + Widen(path);
}

void TestServer::Shape(std::string_view path, std::string_view query) const {
  // The setting is a side file next to the served one: "a/b.exe" is shaped by a\b.exe.query under
  // the root. It stays until an empty query deletes it. WriteWholeFile creates no folders, so for
  // a path in a new folder Put has to come first.
  const std::wstring file = LocalPath(path) + L".query";
  if (query.empty()) {
    DeleteFileW(file.c_str());
  } else {
    WriteWholeFile(file, query);
  }
}

std::wstring TestServer::LocalPath(std::string_view path) const { return root_ + L"\\" + Backslashed(path); }

void TestServer::Put(std::string_view path, std::string_view bytes) const {
  const std::filesystem::path file = LocalPath(path);
  std::filesystem::create_directories(file.parent_path());
  WriteWholeFile(file.wstring(), bytes);
}

void TestServer::Remove(std::string_view path) const { DeleteFileW(LocalPath(path).c_str()); }

std::vector<std::string> TestServer::Requests() const {
  std::vector<std::string> lines;
  // A log that cannot be opened counts as no requests.
  std::istringstream log(ReadWholeFile(state_ + L"\\server.log").value_or(""));
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

size_t TestServer::RequestCount(std::string_view pathPart) const {
  size_t count = 0;
  // Each matching line adds one, however often pathPart occurs in it. The whole line is searched,
  // user agent included, so "a.exe" also counts a request for "ba.exe".
  for (const std::string& line : Requests()) count += line.find(pathPart) != std::string::npos;
  return count;
}

std::vector<unsigned char> TestPublicKey() {
  return HexFileBytes(Environment(L"TESSELIN_UPDATER_TEST_KEYS") + L"\\public-blob.hex");
}

std::vector<unsigned char> TestPrivateKey() {
  return HexFileBytes(Environment(L"TESSELIN_UPDATER_TEST_KEYS") + L"\\private-blob.hex");
}

std::string SignManifest(std::string_view version, std::string_view url, std::string_view sha256,
                         const std::vector<unsigned char>& privateKey) {
  // The signature covers three lines joined by line feeds, with none after the digest. The line
  // feed before the signature is added only on return and is not signed.
  const std::string message = std::string(version) + "\n" + std::string(url) + "\n" + std::string(sha256);
  BCRYPT_ALG_HANDLE sha = nullptr;
  BCRYPT_ALG_HANDLE ecdsa = nullptr;
  BCRYPT_KEY_HANDLE key = nullptr;
  std::array<unsigned char, 32> digest{};
  std::array<unsigned char, 64> signature{};
  ULONG signatureLength = 0;
  // The chain stops at the first negative NTSTATUS, which leaves later handles null for the
  // cleanup below to skip. A P-256 signature is r and s of 32 bytes each, hence exactly 64.
  const bool signedOk =
      BCryptOpenAlgorithmProvider(&sha, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0 &&
      BCryptHash(sha, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                 static_cast<ULONG>(message.size()), digest.data(), 32) >= 0 &&
      BCryptOpenAlgorithmProvider(&ecdsa, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) >= 0 &&
      BCryptImportKeyPair(ecdsa, nullptr, BCRYPT_ECCPRIVATE_BLOB, &key, const_cast<PUCHAR>(privateKey.data()),
                          static_cast<ULONG>(privateKey.size()), 0) >= 0 &&
      BCryptSignHash(key, nullptr, digest.data(), 32, signature.data(), 64, &signatureLength, 0) >= 0 &&
      signatureLength == 64;
  if (key) BCryptDestroyKey(key);
  if (ecdsa) BCryptCloseAlgorithmProvider(ecdsa, 0);
  if (sha) BCryptCloseAlgorithmProvider(sha, 0);
  // Thrown only after the handles are closed, so a failure leaks none.
  if (!signedOk) throw std::runtime_error("CNG could not sign the test manifest");
  return message + "\n" + LowerHex(signature.data(), signature.size()) + "\n";
}

std::wstring FreshFolder(std::wstring_view name) {
  const std::filesystem::path folder = Environment(L"TESSELIN_UPDATER_TEST_WORK") + L"\\" + std::wstring(name);
  // Removes what an earlier run left. Two tests running at once must not share a name, or one
  // would delete the other's files.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.wstring();
}

UpdaterConfig TestConfig(std::string_view manifestPath, std::string_view runningVersion, std::wstring downloadFolder) {
  static int configs = 0;
  UpdaterConfig config;
  config.manifestUrl = TestServer::Get().Url(manifestPath);
  config.signingKey = TestPublicKey();
  config.runningVersion = std::string(runningVersion);
  config.downloadFolder = std::move(downloadFolder);
  // Numbers start at 1 in each process (TestHighestOffered1, then 2), so a name can come back from
  // an earlier run; deleting the value below makes the configuration start with nothing offered.
  config.highestOfferedValue = L"TestHighestOffered" + std::to_wstring(++configs);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, config.highestOfferedValue.c_str());
  return config;
}

std::vector<std::wstring> FoldersIn(const std::wstring& folder) {
  std::vector<std::wstring> folders;
  std::error_code error;
  // The error_code overloads do not throw: a folder that does not exist gives an empty list, and a
  // failed step ends the walk with what was found so far.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->is_directory()) folders.push_back(entry->path().wstring());
  }
  return folders;
}

std::vector<std::wstring> DownloadedInstallers(const std::wstring& downloadFolder) {
  std::vector<std::wstring> installers;
  for (const std::wstring& folder : FoldersIn(downloadFolder)) {
    const std::wstring path = folder + L"\\Tesselin-Update.exe";
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) installers.push_back(path);
  }
  return installers;
}

bool WaitUntil(const std::function<bool()>& what, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  // The condition comes before the clock, so it is checked at least once even with a time-out of
  // 0, and once more after the last sleep.
  while (!what()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

namespace {

LRESULT CALLBACK QuietWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

MessageWindow::MessageWindow() {
  // A window class name can be registered only once per process, so all instances share this one
  // registration.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = QuietWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TesselinUpdaterTestWindow";
    return RegisterClassExW(&windowClass);
  }();
  if (atom) {
    // A child of HWND_MESSAGE is never shown and receives no broadcasts, so system-wide messages
    // do not mix with the awaited ones.
    window_ = CreateWindowExW(0, L"TesselinUpdaterTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  if (!window_) throw std::runtime_error("no message window");
}

// DestroyWindow works only on the thread that created the window. Wait is bound to that thread
// too, because PeekMessageW reads the calling thread's queue.
MessageWindow::~MessageWindow() { DestroyWindow(window_); }

std::optional<WPARAM> MessageWindow::Wait(UINT message, DWORD timeoutMs) const {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  MSG msg;
  while (true) {
    // The filter leaves other posted kinds in the queue, where a later Wait for them still finds
    // them.
    if (PeekMessageW(&msg, window_, message, message, PM_REMOVE)) {
      EXPECT_EQ(msg.lParam, 0) << "message " << message;
      return msg.wParam;
    }
    if (GetTickCount64() >= deadline) return std::nullopt;
    // Wakes early for a posted message; the 20 ms limit brings the loop back to the deadline when
    // none comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_POSTMESSAGE);
  }
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // An empty file sets failbit on text here, but str() still returns "", so nullopt means only
  // that the file could not be opened.
  text << file.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write a test file");
}

}  // namespace tesselin::testing
