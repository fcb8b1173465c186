// The two change watches that feed the main window: registry changes of the
// excluded applications and changes in the learned-words folder. Their
// thread-pool callbacks only post a message; the window thread re-arms.
#pragma once

#include <windows.h>

#include "common/win/ExcludedAppsPublisher.h"
#include "common/win/WinHandles.h"
#include "tray/win/GdiResources.h"

namespace tesselin {

// Where a thread-pool callback posts its one message.
struct PostTarget {
  HWND window = nullptr;
  UINT message = 0;
};

class ExcludedAppsWatch {
 public:
  // Arms the registry notification and, only when that worked, a repeating
  // wait that posts `message`. False when there is no watch for this run.
  bool Start(ExcludedAppsPublisher& publisher, HWND window, UINT message);
  // The window's answer to the message: re-arm, then publish again.
  void OnChanged(ExcludedAppsPublisher& publisher);

 private:
  PostTarget target_;
  UniqueHandle event_;
  UniqueThreadPoolWait wait_;
};

class LearnedWordsWatch {
 public:
  // Makes sure the file exists and watches its folder with a one-shot wait.
  void Start(HWND window, UINT message);
  // The window's answer: re-arm (opening a new notification when the old one
  // failed) and register a new one-shot wait.
  void OnChanged();
  bool Watching() const { return notification_.Valid(); }

 private:
  void RegisterWait();

  PostTarget target_;
  FolderChangeWatch notification_;
  UniqueThreadPoolWait wait_;
};

}  // namespace tesselin
