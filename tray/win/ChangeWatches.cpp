/*
 * Turns two kinds of system change into window messages. A thread-pool callback posts the message
 * held in a watch's target_, and OnChanged then arms the next notification before doing the rest
 * of its work.
 */
#include "tray/win/ChangeWatches.h"

#include "common/win/LearnedWordsRewrite.h"

namespace tesselin {
namespace {

void CALLBACK PostChange(void* context, BOOLEAN /*timedOut*/) {
  const auto* target = static_cast<const PostTarget*>(context);
  PostMessageW(target->window, target->message, 0, 0);
}

}  // namespace

bool ExcludedAppsWatch::Start(ExcludedAppsPublisher& publisher, HWND window, UINT message) {
  target_ = {window, message};
  event_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!event_.Valid() || !publisher.WatchExcludedApps(event_.Get())) return false;
  HANDLE wait = nullptr;
  if (!RegisterWaitForSingleObject(&wait, event_.Get(), PostChange, &target_, INFINITE, WT_EXECUTEDEFAULT)) {
    return false;
  }
  wait_.Reset(wait);
  return true;
}

void ExcludedAppsWatch::OnChanged(ExcludedAppsPublisher& publisher) {
  // Arming before publishing means that a change made during publishing signals the event again
  // instead of being missed.
  if (event_.Valid()) publisher.WatchExcludedApps(event_.Get());
  publisher.PublishExcludedApps();
}

void LearnedWordsWatch::Start(HWND window, UINT message) {
  target_ = {window, message};
  EnsureLearnedWordsFile();
  notification_ = WatchLearnedWordsFolder();
  if (notification_.Valid()) RegisterWait();
}

void LearnedWordsWatch::OnChanged() {
  if (notification_.Valid() && !FindNextChangeNotification(notification_.Get())) notification_.Reset();
  EnsureLearnedWordsFile();
  if (!notification_.Valid()) notification_ = WatchLearnedWordsFolder();
  // The previous one-shot wait has fired but still has to be unregistered before its successor
  // takes its place.
  wait_.Reset();
  if (notification_.Valid()) RegisterWait();
}

void LearnedWordsWatch::RegisterWait() {
  HANDLE wait = nullptr;
  // The folder handle stays signalled until OnChanged re-arms it, so a repeating wait would post
  // message after message.
  if (RegisterWaitForSingleObject(&wait, notification_.Get(), PostChange, &target_, INFINITE,
                                  WT_EXECUTEONLYONCE)) {
    wait_.Reset(wait);
  }
}

}  // namespace tesselin
