// What the end-to-end tests share: the settings the tray program would
// publish, the learned-words file, and a fake host running the real DLL.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Language.h"
#include "tests/tsfhost/FakeHost.h"

namespace tesselin::scenario {

// Publishes the language-state block (enabled, English, window on) for this
// process, as a running tray program would, and empties the learned words.
void PrepareUserState();

// The learned-words file as lines, after the text service's background
// appends have landed (waits until the file holds at least minLines lines).
std::vector<std::string> LearnedFileLines(size_t minLines = 0);

// Replaces the learned-words file and announces it, as the tray program does
// when the user forgets words.
void PublishLearnedWordsFile(const std::string& text);

// Switches the suggestion window setting, as the tray menu would.
void SetShowPopup(bool show);

// Selects the language, as the tray menu or its hot key would.
void SelectLanguage(Language language);

// Excludes (or includes again) the test executable's own application.
void ExcludeThisApplication(bool exclude);

struct HostKind {
  tsfhost::LockPolicy locks;
  tsfhost::KeyCallPattern keyCalls;
};
std::string HostKindName(const HostKind& kind);
const std::vector<HostKind>& AllHostKinds();

// A fake host with the text service loaded into a plain prose document.
// Without a window behind the view the text service has no window to watch
// (the suggestion strip still shows, at the extent the view answers).
std::unique_ptr<tsfhost::FakeHost> StartHost(const HostKind& kind, bool withWindow = true);

// A fresh plain prose document of the given kind in a running host, focused:
// the text service starts on it as on any newly focused document.
void MoveToNewDocument(tsfhost::FakeHost& host, const HostKind& kind);

}  // namespace tesselin::scenario
