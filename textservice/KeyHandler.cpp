#include "textservice/KeyHandler.h"

namespace tesselin {
namespace {

constexpr uint32_t kDeadKeyBit = 0x80000000u;
constexpr uint64_t kControlTapMs = 300;

bool IsAsciiDigit(uint32_t ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool KeyHandler::EndsWordWithMark(uint32_t virtualKey) const {
  const KeyOperations::Shown shown = operations_.ShownSummary();
  if (!shown.hasWord || !shown.replace) return false;
  const char16_t mark = MarkForKey(virtualKey, keyboard_);
  if (!IsWordEndingMark(mark)) return false;
  return !(shown.isCompletion && (mark == u'.' || mark == u':'));
}

bool KeyHandler::WouldAct(uint32_t virtualKey) const {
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
    if (!inserted.empty() && inserted.back() == u' ' &&
        IsPunctuationAfterCorrectionMark(MarkForKey(virtualKey, keyboard_))) {
      return true;
    }
  }
  if (virtualKey == vk::Space && shown.hasWord && shown.replace) return true;
  return EndsWordWithMark(virtualKey);
}

bool KeyHandler::TestKeyDown(uint32_t virtualKey, uint64_t flags) {
  state_.keyHandledByTest = 0;
  state_.keyHandledByTestEaten = false;
  if (WouldAct(virtualKey)) return true;
  const bool eaten = Dispatch(virtualKey, flags);
  state_.keyHandledByTest = virtualKey;
  state_.keyHandledByTestEaten = eaten;
  return eaten;
}

bool KeyHandler::KeyDown(uint32_t virtualKey, uint64_t flags) {
  if (state_.keyHandledByTest != 0 && state_.keyHandledByTest == virtualKey) {
    state_.keyHandledByTest = 0;
    return state_.keyHandledByTestEaten;
  }
  state_.keyHandledByTest = 0;
  return Dispatch(virtualKey, flags);
}

void KeyHandler::Classify(uint32_t virtualKey, uint64_t flags, bool control, bool shift,
                          bool alt) {
  // Characters: a word character extends the run, any other character ends it.
  bool isCharacter = false;
  bool isWordCharacter = false;
  if (virtualKey == vk::Packet) {
    isCharacter = true;
    isWordCharacter = true;
  } else if (control == alt) {  // neither, or AltGr
    const uint32_t ch = keyboard_.CharForKey(virtualKey) & ~kDeadKeyBit;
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
    state_.typing.exchange(false);
  }

  // Letters typed in a row without Ctrl or Alt; a dead key keeps the count.
  bool isLetter = false;
  bool deadKey = false;
  if (virtualKey == vk::Packet) {
    isLetter = !control && !alt &&
               keyboard_.IsAlphaNumeric(static_cast<char16_t>((flags >> 16) & 0xFF));
  } else {
    const uint32_t ch = keyboard_.CharForKey(virtualKey);
    deadKey = (ch & kDeadKeyBit) != 0;
    isLetter = !control && !alt && keyboard_.IsAlphaNumeric(static_cast<char16_t>(ch)) &&
               !(shift && IsAsciiDigit(ch));
  }
  if (isLetter) {
    state_.lettersTyped.fetch_add(1);
  } else if (!deadKey) {
    state_.lettersTyped.store(0);
  }
}

bool KeyHandler::Dispatch(uint32_t virtualKey, uint64_t flags) {
  const bool control = keyboard_.ControlDown();
  const bool shift = keyboard_.ShiftDown();
  const bool alt = keyboard_.AltDown();

  if (IsControlKey(virtualKey)) {
    if (!state_.controlDown) {
      state_.controlDown = true;
      state_.controlDownTick = keyboard_.TickCount();
    }
  } else {
    state_.controlDown = false;
    state_.controlDownTick = 0;
  }
  if (IsLeftToApplication(virtualKey)) return false;

  if (virtualKey == vk::Z && control && !shift && !alt && !state_.lastLearnedWord.empty()) {
    operations_.Unlearn(state_.lastLearnedWord);
  }
  state_.lastLearnedWord.clear();

  state_.pasteKeyPressed = (virtualKey == vk::V && control && !alt) ||
                           (virtualKey == vk::Insert && shift && !control && !alt);

  const int lettersBefore = state_.lettersTyped.load();
  Classify(virtualKey, flags, control, shift, alt);

  if (virtualKey == vk::Escape && !control && !shift && !alt) {
    const bool visible = operations_.SuggestionVisible();
    if (operations_.ShownSummary().hasWord || visible) {
      operations_.CancelWord();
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
    const bool reverted = operations_.RevertLastCorrection();
    operations_.ClearLastCorrection();
    return reverted ? Withhold(vk::Back) : false;
  }

  if (virtualKey != vk::Back && operations_.CorrectionOpen()) {
    const std::u16string_view inserted = operations_.CorrectionInserted();
    const char16_t mark = MarkForKey(virtualKey, keyboard_);
    if (!inserted.empty() && inserted.back() == u' ' && IsPunctuationAfterCorrectionMark(mark)) {
      bool withhold = false;
      if (operations_.PunctuationAfterCorrection(mark, withhold)) {
        return withhold ? Withhold(virtualKey) : false;
      }
    }
  }

  operations_.ClearLastCorrection();

  if (virtualKey == vk::Return) {
    operations_.HideSuggestion();
    return false;
  }

  const KeyOperations::Shown shown = operations_.ShownSummary();
  bool withhold = false;
  if (virtualKey == vk::Space && shown.hasWord && shown.replace) {
    withhold = operations_.ApplyKeyAtCaret(KeyAction::Space, u' ', lettersBefore);
  } else if (EndsWordWithMark(virtualKey)) {
    withhold = operations_.ApplyKeyAtCaret(KeyAction::Mark, MarkForKey(virtualKey, keyboard_),
                                           lettersBefore);
  } else {
    return false;
  }
  return withhold ? Withhold(virtualKey) : false;
}

void KeyHandler::ControlTapCheck(uint32_t virtualKey, bool tapAllowed) {
  const bool tap = IsControlKey(virtualKey) && tapAllowed && state_.controlDown &&
                   keyboard_.TickCount() - state_.controlDownTick <= kControlTapMs &&
                   !keyboard_.ShiftDown() && !keyboard_.AltDown();
  state_.controlDown = false;
  state_.controlDownTick = 0;
  if (tap && operations_.SuggestionVisible() && operations_.ShownSummary().hasAlternative) {
    operations_.ApplyKeyAtCaret(KeyAction::ControlTap, u' ', state_.lettersTyped.load());
  }
}

bool KeyHandler::TestKeyUp(uint32_t virtualKey, bool tapAllowed) {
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
