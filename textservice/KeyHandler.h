// The key event sink's dispatcher and its counters, free of framework types:
// the sink forwards each call here once it has checked context and brake.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "textservice/KeyRules.h"

namespace tesselin {

// Counters that tell typed text from text that arrived otherwise. The atomic
// ones are also written by the mouse hook, which may run on another thread.
struct KeyState {
  int32_t keyCharRun = 0;
  std::atomic<int32_t> lettersTyped{0};
  std::atomic<bool> typing{false};
  std::atomic<bool> clickedSinceTyping{false};
  bool pasteKeyPressed = false;
  std::u16string lastLearnedWord;
  bool controlDown = false;
  uint64_t controlDownTick = 0;
  uint64_t eatenKey = 0;
  // A key that OnTestKeyDown already handled, so that an OnKeyDown for the
  // same key-down does not count it a second time.
  uint32_t keyHandledByTest = 0;
  bool keyHandledByTestEaten = false;

  // Another document: the typing seen so far was in the old one.
  void ForgetTyping() {
    lastLearnedWord.clear();
    pasteKeyPressed = false;
    typing = false;
    keyCharRun = 0;
    lettersTyped = 0;
  }
};

// What the key handler reads of, and asks from, the rest of the text service.
class KeyOperations {
 public:
  struct Shown {
    bool hasWord = false;
    bool replace = false;
    bool isCompletion = false;
    bool hasAlternative = false;
  };

  virtual ~KeyOperations() = default;
  virtual Shown ShownSummary() const = 0;
  virtual bool CorrectionOpen() const = 0;
  virtual std::u16string_view CorrectionInserted() const = 0;
  virtual bool SuggestionVisible() const = 0;

  virtual bool ApplyKeyAtCaret(KeyAction action, char16_t mark, int lettersTyped) = 0;
  virtual bool PunctuationAfterCorrection(char16_t mark, bool& withhold) = 0;
  virtual bool RevertLastCorrection() = 0;
  // Keys withheld earlier that the document has not taken yet.
  virtual bool KeysOwed() const = 0;
  // A Backspace while keys are owed: it takes back the last owed character,
  // which never reached the document, or queues behind an owed Backspace.
  // True when the Backspace is withheld.
  virtual bool BackspaceOverOwedKeys() = 0;
  virtual void Unlearn(const std::u16string& word) = 0;
  virtual void CancelWord() = 0;
  virtual void ClearLastCorrection() = 0;
  virtual void HideSuggestion() = 0;
};

class KeyHandler {
 public:
  KeyHandler(KeyState& state, const KeyboardQueries& keyboard, KeyOperations& operations)
      : state_(state), keyboard_(keyboard), operations_(operations) {}

  // OnTestKeyDown: claims the keys that the dispatcher may act on, and fully
  // handles (classifies and counts) every other key. Returns pfEaten.
  bool TestKeyDown(uint32_t virtualKey, uint64_t flags);
  // OnKeyDown: the dispatcher, unless OnTestKeyDown already handled this key.
  bool KeyDown(uint32_t virtualKey, uint64_t flags);
  // Key-up calls; tapAllowed is false outside the current context or under the brake.
  bool TestKeyUp(uint32_t virtualKey, bool tapAllowed);
  bool KeyUp(uint32_t virtualKey, bool tapAllowed);

 private:
  class PressedKey;

  // True when the dispatcher may act on the key (so OnTestKeyDown must claim it).
  bool WouldAct(PressedKey& key) const;
  bool EndsWordWithMark(PressedKey& key) const;
  bool Dispatch(PressedKey& key, uint64_t flags);
  void Classify(uint32_t virtualKey, uint64_t flags, bool control, bool shift, bool alt);
  void ControlTapCheck(uint32_t virtualKey, bool tapAllowed);
  bool Withhold(uint32_t virtualKey) {
    state_.eatenKey = virtualKey;
    return true;
  }

  KeyState& state_;
  const KeyboardQueries& keyboard_;
  KeyOperations& operations_;
};

}  // namespace tesselin
