/*
 * Puts the user state in place that the scenario tests type against, and starts the hosts they
 * type in. Settings go out through one shared writer, learned words through their file and
 * exclusions through the registry. For the last two, the data is written first and a generation
 * number is bumped afterwards to announce it. Tests call PrepareUserState before StartHost, so the
 * text service loads with known settings and no learned words.
 */
#include "textservice/tests/ScenarioSupport.h"

#include <gtest/gtest.h>

#include "common/win/ActiveHere.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/ServiceIds.h"
#include "common/win/SettingsWriter.h"
#include "common/win/WinHandles.h"

namespace tesselin::scenario {
namespace {

SettingsWriter& Writer() {
  static SettingsWriter writer;
  return writer;
}

// A newline ends a line rather than starting another: "a\nb\n" and "a\nb" both give two lines, and
// empty input gives none. Blank lines in between are kept as empty strings.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

void PrepareUserState() {
  SettingsWriter& writer = Writer();
  writer.EnsureLanguageState();
  writer.SetEnabled(true);
  writer.SetLanguage(Language::English);
  writer.SetShowPopup(true);
  writer.SetHighlight(1, false);
  EnsureLearnedWordsFile();
  ReplaceLearnedWordsFile("");
  writer.BumpLearnedGeneration();
}

std::vector<std::string> LearnedFileLines(size_t minLines) {
  std::vector<std::string> lines;
  // Polls for about two seconds at most, then returns what was read last, even if that is too few
  // lines, so callers must check the size themselves.
  for (int attempt = 0; attempt < 200; ++attempt) {
    lines = SplitLines(ReadLearnedWordsFile());
    if (lines.size() >= minLines) break;
    Sleep(10);
  }
  return lines;
}

void PublishLearnedWordsFile(const std::string& text) {
  ReplaceLearnedWordsFile(text);
  Writer().BumpLearnedGeneration();
}

void SetShowPopup(bool show) { Writer().SetShowPopup(show); }

void SelectLanguage(Language language) { Writer().SetLanguage(language); }

void ExcludeThisApplication(bool exclude) {
  const std::wstring key(WidePtr(HostAppKey()));
  HKEY subkey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tesselin\\ExcludedApps", 0, nullptr, 0,
                      KEY_WRITE, nullptr, &subkey, nullptr) == ERROR_SUCCESS) {
    if (exclude) {
      // The size is in bytes and takes in the terminating null: five wide characters, 10 bytes.
      RegSetValueExW(subkey, key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L"Test"),
                     sizeof(L"Test"));
    } else {
      RegDeleteValueW(subkey, key.c_str());
    }
    RegCloseKey(subkey);
  }
  Writer().BumpExcludedGeneration();
}

std::string HostKindName(const HostKind& kind) {
  std::string name = kind.locks == tsfhost::LockPolicy::GrantSync    ? "Sync"
                     : kind.locks == tsfhost::LockPolicy::RefuseSync ? "Deferring"
                                                                     : "BusyAtTimes";
  name += kind.keyCalls == tsfhost::KeyCallPattern::ClaimedOnly ? "ClaimedKeys" : "EveryKey";
  return name;
}

const std::vector<HostKind>& AllHostKinds() {
  // BusyAtTimes is left out, so suites that want it must build those kinds themselves. The order
  // matters to callers that take front().
  static const std::vector<HostKind> kinds = {
      {tsfhost::LockPolicy::GrantSync, tsfhost::KeyCallPattern::ClaimedOnly},
      {tsfhost::LockPolicy::GrantSync, tsfhost::KeyCallPattern::EveryKey},
      {tsfhost::LockPolicy::RefuseSync, tsfhost::KeyCallPattern::ClaimedOnly},
      {tsfhost::LockPolicy::RefuseSync, tsfhost::KeyCallPattern::EveryKey},
  };
  return kinds;
}

std::unique_ptr<tsfhost::FakeHost> StartHost(const HostKind& kind, bool withWindow) {
  tsfhost::FakeHostOptions options;
  options.createWindow = withWindow;
  options.lockPolicy = kind.locks;
  options.keyCalls = kind.keyCalls;
  auto host = std::make_unique<tsfhost::FakeHost>(options);
  const HRESULT hr =
      host->LoadTextService(tsfhost::FakeHost::DefaultTextServicePath(), kTextServiceClsid);
  // S_FALSE would fail the test here yet still return the host; only a failure code gives null.
  EXPECT_EQ(hr, S_OK) << host->loadError();
  if (FAILED(hr)) return nullptr;
  host->context()->SetInputScopes(std::vector<InputScope>{IS_TEXT});
  return host;
}

void MoveToNewDocument(tsfhost::FakeHost& host, const HostKind& kind) {
  host.MoveToNewDocument(kind.locks, kind.keyCalls);
  // Asks for the context after the move, so the scope is set on the new document.
  host.context()->SetInputScopes(std::vector<InputScope>{IS_TEXT});
}

}  // namespace tesselin::scenario
