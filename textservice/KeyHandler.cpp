/*
 * Decides for each key-down whether the text service acts on it and whether the application still
 * receives it. A test call either claims a key that may lead to an edit, leaving the work to
 * KeyDown, or dispatches it at once and stores the answer for KeyDown to return. Dispatch brings
 * the shared KeyState up to date before it tries its editing cases, whose order matters because
 * the first match returns. Key-ups recognise a short Ctrl tap and report the release of a withheld
 * key as eaten too.
 */
#include "textservice/KeyHandler.h"

namespace tesselin {
namespace {

constexpr uint32_t kDeadKeyBit = 0x80000000u;
constexpr uint64_t kControlTapMs = 300;

bool IsAsciiDigit(uint32_t ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

// One key-down as the handler follows it. Finding the word-ending mark asks
// the layout for every mark, so it is worked out when first needed (most keys
// never need it) and kept for every later question about the same key.
class KeyHandler::PressedKey {
 public:
  PressedKey(uint32_t virtualKey, const KeyboardQueries& keyboard) : virtualKey_(virtualKey), keyboard_(keyboard) {}

  uint32_t VirtualKey() const { return virtualKey_; }
  char16_t Mark() {
    if (!markKnown_) {
      mark_ = MarkForKey(virtualKey_, keyboard_);
      markKnown_ = true;
    }
    return mark_;
  }

 private:
  uint32_t virtualKey_;
  const KeyboardQueries& keyboard_;
  bool markKnown_ = false;
  char16_t mark_ = 0;
};

// The shown word is checked before the mark, so the layout is searched only when a replacement is
// pending. The exception for completions matches the one in KeyReplacesWord.
bool KeyHandler::EndsWordWithMark(PressedKey& key) const {
  const KeyOperations::Shown shown = operations_.ShownSummary();
  if (!shown.hasWord || !shown.replace) return false;
  const char16_t mark = key.Mark();
  if (!IsWordEndingMark(mark)) return false;
  return !(shown.isCompletion && (mark == u'.' || mark == u':'));
}

// Mirrors the conditions of Dispatch without changing the counters. It may claim a key that
// Dispatch then lets through, but a new editing case in Dispatch needs its condition here as well,
// or it would run during the test call.
bool KeyHandler::WouldAct(PressedKey& key) const {
  const uint32_t virtualKey = key.VirtualKey();
  if (IsControlKey(virtualKey)) return true;
  const bool control = keyboard_.ControlDown();
  const bool shift = keyboard_.ShiftDown();
  const bool alt = keyboard_.AltDown();
  if (virtualKey == vk::Z && control && !shift && !alt && !state_.lastLearnedWord.empty()) {
    return true;
  }
  if (virtualKey == vk::Back && (operations_.CorrectionOpen() || operations_.KeysOwed())) return true;
  const KeyOperations::Shown shown = operations_.ShownSummary();
  if (virtualKey == vk::Escape && !control && !shift && !alt &&
      (shown.hasWord || operations_.SuggestionVisible())) {
    return true;
  }
  if (operations_.CorrectionOpen()) {
    const std::u16string_view inserted = operations_.CorrectionInserted();
    if (!inserted.empty() && inserted.back() == u' ' && IsPunctuationAfterCorrectionMark(key.Mark())) {
      return true;
    }
  }
  if (virtualKey == vk::Space && shown.hasWord && shown.replace) return true;
  return EndsWordWithMark(key);
}

bool KeyHandler::TestKeyDown(uint32_t virtualKey, uint64_t flags) {
  // Cleared first so that an older result can't answer for this key. After a claim it stays 0,
  // which makes KeyDown run the dispatcher.
  state_.keyHandledByTest = 0;
  state_.keyHandledByTestEaten = false;
  PressedKey key(virtualKey, keyboard_);
  if (WouldAct(key)) return true;
  const bool eaten = Dispatch(key, flags);
  state_.keyHandledByTest = virtualKey;
  state_.keyHandledByTestEaten = eaten;
  return eaten;
}

bool KeyHandler::KeyDown(uint32_t virtualKey, uint64_t flags) {
  if (state_.keyHandledByTest != 0 && state_.keyHandledByTest == virtualKey) {
    // The stored answer serves one KeyDown; a further one without a new test call is dispatched
    // and counted normally.
    state_.keyHandledByTest = 0;
    return state_.keyHandledByTestEaten;
  }
  state_.keyHandledByTest = 0;
  PressedKey key(virtualKey, keyboard_);
  return Dispatch(key, flags);
}

void KeyHandler::Classify(uint32_t virtualKey, uint64_t flags, bool control, bool shift,
                          bool alt) {
  const bool packet = virtualKey == vk::Packet;
  const uint32_t layoutChar = packet ? 0 : keyboard_.CharForKey(virtualKey);

  // Characters: a word character extends the run, any other character ends it.
  bool isCharacter = false;
  bool isWordCharacter = false;
  if (packet) {
    isCharacter = true;
    isWordCharacter = true;
  } else if (control == alt) {  // neither, or AltGr
    const uint32_t ch = layoutChar & ~kDeadKeyBit;
    if (ch != 0) {
      isCharacter = true;
      isWordCharacter = keyboard_.IsAlphaNumeric(static_cast<char16_t>(ch)) || ch == u'\'' ||
                        ch == u'-';
    }
  }
  if (isCharacter) {
    state_.typing.exchange(true);
    state_.clickedSinceTyping.exchange(false);
    state_.keyCharRun = isWordCharacter ? state_.keyCharRun + 1 : 0;
  } else {
    // A key without a character ends typing but leaves keyCharRun as it is.
    state_.typing.exchange(false);
  }

  // Letters typed in a row without Ctrl or Alt; a dead key keeps the count.
  bool isLetter = false;
  bool deadKey = false;
  if (packet) {
    isLetter = !control && !alt &&
               keyboard_.IsAlphaNumeric(static_cast<char16_t>((flags >> 16) & 0xFF));
  } else {
    deadKey = (layoutChar & kDeadKeyBit) != 0;
    // CharForKey reports the unshifted character, so Shift with the 1 key arrives as '1' although
    // it usually types a symbol; such digits must not count as letters.
    isLetter = !control && !alt && keyboard_.IsAlphaNumeric(static_cast<char16_t>(layoutChar)) &&
               !(shift && IsAsciiDigit(layoutChar));
  }
  if (isLetter) {
    state_.lettersTyped.fetch_add(1);
  } else if (!deadKey) {
    state_.lettersTyped.store(0);
  }
}

bool KeyHandler::Dispatch(PressedKey& key, uint64_t flags) {
  const uint32_t virtualKey = key.VirtualKey();
  const bool control = keyboard_.ControlDown();
  const bool shift = keyboard_.ShiftDown();
  const bool alt = keyboard_.AltDown();

  if (IsControlKey(virtualKey)) {
    // Auto-repeat of a held Ctrl must not restart the clock. Any other key-down resets it below,
    // so Ctrl+C never passes for a tap.
    if (!state_.controlDown) {
      state_.controlDown = true;
      state_.controlDownTick = keyboard_.TickCount();
    }
  } else {
    state_.controlDown = false;
    state_.controlDownTick = 0;
  }
  if (IsLeftToApplication(virtualKey)) return false;

  // Undo right after learning a word also unlearns it, and the key still continues through the
  // cases below. The next key that gets this far clears the word, so only an immediate Ctrl+Z has
  // this effect.
  if (virtualKey == vk::Z && control && !shift && !alt && !state_.lastLearnedWord.empty()) {
    operations_.Unlearn(state_.lastLearnedWord);
  }
  state_.lastLearnedWord.clear();

  state_.pasteKeyPressed = (virtualKey == vk::V && control && !alt) ||
                           (virtualKey == vk::Insert && shift && !control && !alt);

  // Taken before Classify, which resets the count on a space or mark: after "teh" and a space, the
  // correction still needs the 3, not the 0.
  const int lettersBefore = state_.lettersTyped.load();
  Classify(virtualKey, flags, control, shift, alt);

  if (virtualKey == vk::Escape && !control && !shift && !alt) {
    const bool visible = operations_.SuggestionVisible();
    if (operations_.ShownSummary().hasWord || visible) {
      operations_.CancelWord();
      // Escape is withheld only if there was a visible suggestion to dismiss; otherwise the word
      // is cancelled and the application still gets the key.
      return visible ? Withhold(vk::Escape) : false;
    }
  }

  // The document lags behind what was typed: the Backspace belongs to the
  // last key the user typed, not to the character before the caret.
  if (virtualKey == vk::Back && !control && !alt && operations_.KeysOwed()) {
    operations_.ClearLastCorrection();
    return operations_.BackspaceOverOwedKeys() ? Withhold(vk::Back) : false;
  }

  if (virtualKey == vk::Back && operations_.CorrectionOpen()) {
    // The revert has to come before the clearing, which drops the correction it works on. If it
    // fails, Backspace goes to the application as usual.
    const bool reverted = operations_.RevertLastCorrection();
    operations_.ClearLastCorrection();
    return reverted ? Withhold(vk::Back) : false;
  }

  if (virtualKey != vk::Back && operations_.CorrectionOpen()) {
    const std::u16string_view inserted = operations_.CorrectionInserted();
    // After a correction that left "the ", a comma should end up before the space. If the
    // operation declines, the key falls through to the ordinary cases.
    if (!inserted.empty() && inserted.back() == u' ' && IsPunctuationAfterCorrectionMark(key.Mark())) {
      bool withhold = false;
      if (operations_.PunctuationAfterCorrection(key.Mark(), withhold)) {
        return withhold ? Withhold(virtualKey) : false;
      }
    }
  }

  // From here on the key closes the open correction, so a later Backspace deletes normally instead
  // of taking it back.
  operations_.ClearLastCorrection();

  if (virtualKey == vk::Return) {
    operations_.HideSuggestion();
    return false;
  }

  const KeyOperations::Shown shown = operations_.ShownSummary();
  bool withhold = false;
  if (virtualKey == vk::Space && shown.hasWord && shown.replace) {
    withhold = operations_.ApplyKeyAtCaret(KeyAction::Space, u' ', lettersBefore);
  } else if (EndsWordWithMark(key)) {
    withhold = operations_.ApplyKeyAtCaret(KeyAction::Mark, key.Mark(), lettersBefore);
  } else {
    return false;
  }
  return withhold ? Withhold(virtualKey) : false;
}

void KeyHandler::ControlTapCheck(uint32_t virtualKey, bool tapAllowed) {
  // A Ctrl press at tick 1000 counts as a tap up to and including a release at 1300.
  const bool tap = IsControlKey(virtualKey) && tapAllowed && state_.controlDown &&
                   keyboard_.TickCount() - state_.controlDownTick <= kControlTapMs &&
                   !keyboard_.ShiftDown() && !keyboard_.AltDown();
  // Reset whether or not it was a tap. TestKeyUp and KeyUp both come through here, and the second
  // call finds controlDown false, so one tap can't apply the alternative twice.
  state_.controlDown = false;
  state_.controlDownTick = 0;
  if (tap && operations_.SuggestionVisible() && operations_.ShownSummary().hasAlternative) {
    operations_.ApplyKeyAtCaret(KeyAction::ControlTap, u' ', state_.lettersTyped.load());
  }
}

bool KeyHandler::TestKeyUp(uint32_t virtualKey, bool tapAllowed) {
  // Only reads eatenKey; KeyUp must still find it to give the same answer, and clears it then.
  const bool eaten = virtualKey != 0 && virtualKey == state_.eatenKey;
  ControlTapCheck(virtualKey, tapAllowed);
  return eaten;
}

bool KeyHandler::KeyUp(uint32_t virtualKey, bool tapAllowed) {
  ControlTapCheck(virtualKey, tapAllowed);
  const bool eaten = virtualKey != 0 && virtualKey == state_.eatenKey;
  if (eaten) state_.eatenKey = 0;
  return eaten;
}

}  // namespace tesselin
