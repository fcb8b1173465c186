// Plays a user at the keyboard against the text service's key sink. For every
// key: modifier state through SetKeyboardState, OnTestKeyDown/OnKeyDown in one
// of the two call patterns, the application's own handling of the key when it
// was not withheld (inserting the character, Backspace, arrows, paste) with its
// OnEndEdit notification, queued edit sessions run, then the key-up calls.
#pragma once

#include <windows.h>
#include <msctf.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace tesselin::tsfhost {

class HostThreadMgr;
class HostContext;

// Which key-down calls the framework makes.
enum class KeyCallPattern {
  ClaimedOnly,  // OnKeyDown only for keys that OnTestKeyDown claimed (the usual message path)
  EveryKey,     // OnTestKeyDown and then OnKeyDown for every key (some applications)
};

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

struct KeyOutcome {
  bool claimed = false;      // OnTestKeyDown's answer
  bool withheld = false;     // the final answer: the application did not get the key
  bool upWithheld = false;   // the key-up's final answer
  bool downCalled = false;   // OnKeyDown ran
};

class TypingDriver {
 public:
  TypingDriver(HostThreadMgr& threadMgr, std::function<void()> afterKey);

  void SetPattern(KeyCallPattern pattern) { pattern_ = pattern; }
  KeyCallPattern pattern() const { return pattern_; }

  // The application handles a key only once `keys` later keys have arrived
  // (it is behind the keyboard); 0 handles every key at once.
  void SetApplicationLag(int keys) { lag_ = keys; }
  // The application handles every key still waiting.
  void CatchUp();

  // What Ctrl+V and Shift+Insert insert.
  void SetClipboardText(std::u16string text) { clipboard_ = std::move(text); }

  // Types one character with the key (and Shift/AltGr) that produces it on
  // the current layout, or as VK_PACKET when no key does.
  KeyOutcome Type(char16_t ch);
  // Types each character in turn.
  void Type(std::u16string_view text);
  // Presses and releases a key with modifiers held.
  KeyOutcome Press(WORD vk, Modifiers modifiers = {});
  // Ctrl down, held for holdMs, Ctrl up: the control tap.
  KeyOutcome TapControl(DWORD holdMs = 0);

  // Only the key-down or only the key-up half, for tests that interleave.
  KeyOutcome KeyDown(WORD vk, Modifiers modifiers, char16_t ch);
  KeyOutcome KeyUp(WORD vk, Modifiers modifiers, char16_t ch);

  std::uint64_t keysWithheld() const { return keysWithheld_; }
  std::uint64_t keysPassed() const { return keysPassed_; }

 private:
  struct AppKey {
    WORD vk;
    Modifiers modifiers;
    char16_t ch;
  };

  void SetKeyState(WORD vk, bool down, Modifiers modifiers);
  void HandleInApplication(const AppKey& key);
  HostContext* FocusedContext() const;
  static LPARAM Flags(WORD vk, char16_t ch, bool up);

  HostThreadMgr& threadMgr_;
  std::function<void()> afterKey_;
  KeyCallPattern pattern_ = KeyCallPattern::ClaimedOnly;
  int lag_ = 0;
  std::deque<AppKey> backlog_;
  std::u16string clipboard_;
  std::uint64_t keysWithheld_ = 0;
  std::uint64_t keysPassed_ = 0;
};

}  // namespace tesselin::tsfhost
