/*
 * Simulates one keystroke at a time: it sets the thread's key state, asks the focused key sink
 * about the key, and lets the focused document act on whatever the sink did not withhold. Keys the
 * sink lets through enter a backlog, which is drained in order down to the configured lag, so the
 * document can trail behind the keyboard. The afterKey callback runs last in both the down and the
 * up half, once the sink calls and any document edits are done. Typing, pressing and tapping are
 * all built from those two halves.
 */
#include "tests/tsfhost/TypingDriver.h"

#include "tests/tsfhost/CallTimes.h"
#include "tests/tsfhost/HostThreadMgr.h"

namespace tesselin::tsfhost {

TypingDriver::TypingDriver(HostThreadMgr& threadMgr, std::function<void()> afterKey)
    : threadMgr_(threadMgr), afterKey_(std::move(afterKey)) {}

// Null when no document manager has focus; the sink is then still called, with a null context.
HostContext* TypingDriver::FocusedContext() const {
  HostDocumentMgr* doc = threadMgr_.focused();
  return doc ? doc->context() : nullptr;
}

// Builds the lParam of a keyboard message: repeat count 1 in the low word, scan code in bits 16 to
// 23, and bits 30 and 31 set for a release. VK_PACKET has no scan code, so the character's low
// byte stands in: U+20AC gives 0x00AC0001 down and 0xC0AC0001 up.
LPARAM TypingDriver::Flags(WORD vk, char16_t ch, bool up) {
  UINT scan = vk == VK_PACKET ? (ch & 0xFF) : MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  LPARAM flags = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (up) flags |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return flags;
}

// Replaces the thread's whole key table, so keys not named here read as up and toggles as off.
void TypingDriver::SetKeyState(WORD vk, bool down, Modifiers m) {
  BYTE state[256] = {};
  auto set = [&](int key, bool on) {
    if (on) state[key] = 0x80;
  };
  set(VK_SHIFT, m.shift);
  set(VK_LSHIFT, m.shift);
  set(VK_CONTROL, m.control);
  set(VK_LCONTROL, m.control);
  set(VK_MENU, m.alt);
  set(VK_LMENU, m.alt);
  if (down && vk < 256) state[vk] = 0x80;
  SetKeyboardState(state);
}

KeyOutcome TypingDriver::KeyDown(WORD vk, Modifiers modifiers, char16_t ch) {
  KeyOutcome outcome;
  SetKeyState(vk, true, modifiers);
  ITfKeyEventSink* sink = threadMgr_.keySink();
  HostContext* context = FocusedContext();
  if (sink) {
    WINBOOL eaten = FALSE;
    const LPARAM flags = Flags(vk, ch, false);
    {
      CallTimes::Timer timer;
      sink->OnTestKeyDown(context, vk, flags, &eaten);
    }
    outcome.claimed = eaten;
    if (eaten || pattern_ == KeyCallPattern::EveryKey) {
      // Cleared so that the test call's claim cannot pass for the final answer; a claimed key that
      // OnKeyDown declines still reaches the application.
      eaten = FALSE;
      outcome.downCalled = true;
      CallTimes::Timer timer;
      sink->OnKeyDown(context, vk, flags, &eaten);
      outcome.withheld = eaten;
    }
  }
  if (outcome.withheld) {
    ++keysWithheld_;
  } else {
    ++keysPassed_;
    backlog_.push_back({vk, modifiers, ch});
    // With a lag of 2, the third passed key releases the first. Withheld keys never enter the
    // backlog and so do not advance it.
    while (static_cast<int>(backlog_.size()) > lag_) {
      AppKey next = backlog_.front();
      backlog_.pop_front();
      HandleInApplication(next);
    }
  }
  if (afterKey_) afterKey_();
  return outcome;
}

KeyOutcome TypingDriver::KeyUp(WORD vk, Modifiers modifiers, char16_t ch) {
  KeyOutcome outcome;
  SetKeyState(vk, false, modifiers);
  ITfKeyEventSink* sink = threadMgr_.keySink();
  HostContext* context = FocusedContext();
  if (sink) {
    WINBOOL eaten = FALSE;
    const LPARAM flags = Flags(vk, ch, true);
    sink->OnTestKeyUp(context, vk, flags, &eaten);
    outcome.claimed = eaten;
    if (eaten || pattern_ == KeyCallPattern::EveryKey) {
      eaten = FALSE;
      outcome.downCalled = true;
      sink->OnKeyUp(context, vk, flags, &eaten);
      outcome.upWithheld = eaten;
    }
  }
  // Leaves no modifier held for whatever runs between keys.
  SetKeyState(0, false, {});
  if (afterKey_) afterKey_();
  return outcome;
}

KeyOutcome TypingDriver::Press(WORD vk, Modifiers modifiers) {
  // The character the key types with these modifiers on the current layout, if any.
  BYTE state[256] = {};
  if (modifiers.shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  if (modifiers.control) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
  if (modifiers.alt) state[VK_MENU] = state[VK_LMENU] = 0x80;
  wchar_t typed[4] = {};
  int n = ToUnicode(vk, MapVirtualKeyW(vk, MAPVK_VK_TO_VSC), state, typed, 4, 0);
  // Dead keys, multi-character results and control codes (Ctrl+A yields 0x01) count as no
  // character.
  char16_t ch = (n == 1 && typed[0] >= 0x20) ? static_cast<char16_t>(typed[0]) : 0;
  KeyOutcome down = KeyDown(vk, modifiers, ch);
  KeyOutcome up = KeyUp(vk, modifiers, ch);
  down.upWithheld = up.upWithheld;
  return down;
}

KeyOutcome TypingDriver::Type(char16_t ch) {
  SHORT scan = ch < 0x20 ? -1 : VkKeyScanW(static_cast<wchar_t>(ch));
  WORD vk = VK_PACKET;
  Modifiers modifiers;
  // The high byte holds the shift state: 0x0651 means the Q key with Ctrl and Alt, which is AltGr.
  if (scan != -1) {
    vk = LOBYTE(scan);
    modifiers.shift = HIBYTE(scan) & 1;
    modifiers.control = HIBYTE(scan) & 2;
    modifiers.alt = HIBYTE(scan) & 4;
  }
  KeyOutcome down = KeyDown(vk, modifiers, ch);
  KeyOutcome up = KeyUp(vk, modifiers, ch);
  down.upWithheld = up.upWithheld;
  return down;
}

void TypingDriver::Type(std::u16string_view text) {
  for (char16_t ch : text) Type(ch);
}

KeyOutcome TypingDriver::TapControl(DWORD holdMs) {
  Modifiers control;
  control.control = true;
  KeyOutcome down = KeyDown(VK_CONTROL, control, 0);
  if (holdMs) Sleep(holdMs);
  // The modifiers are empty because Ctrl itself is no longer down at its own release.
  KeyOutcome up = KeyUp(VK_CONTROL, {}, 0);
  down.upWithheld = up.upWithheld;
  return down;
}

void TypingDriver::CatchUp() {
  while (!backlog_.empty()) {
    AppKey next = backlog_.front();
    backlog_.pop_front();
    HandleInApplication(next);
  }
  if (afterKey_) afterKey_();
}

void TypingDriver::HandleInApplication(const AppKey& key) {
  // Focus is looked up when the key is handled, so a delayed key goes to the document focused by
  // then, or is dropped if there is none.
  HostContext* context = FocusedContext();
  if (!context) return;
  const Modifiers& m = key.modifiers;
  const bool shortcut = m.control != m.alt;  // Ctrl or Alt alone: no character (AltGr types one)
  const long caret = context->caret();
  const Span& selection = context->document().selection();
  switch (key.vk) {
    case VK_BACK:
      context->AppBackspace();
      return;
    case VK_DELETE:
      context->AppDeleteForward();
      return;
    case VK_LEFT:
      // With text selected, an arrow only collapses the selection to its near edge.
      context->AppMoveCaret(selection.start != selection.end ? selection.start : caret - 1);
      return;
    case VK_RIGHT:
      context->AppMoveCaret(selection.start != selection.end ? selection.end : caret + 1);
      return;
    case VK_HOME:
      context->AppMoveCaret(0);
      return;
    case VK_END:
      context->AppMoveCaret(context->document().length());
      return;
    case VK_RETURN:
      context->AppReplaceSelection(u"\n");
      return;
    case VK_TAB:
      context->AppReplaceSelection(u"\t");
      return;
    case VK_INSERT:
      if (m.shift && !m.control && !m.alt) context->AppReplaceSelection(clipboard_);
      return;
    default:
      break;
  }
  // Must precede the shortcut test below, which would discard Ctrl+V.
  if (key.vk == 'V' && m.control && !m.alt) {
    context->AppReplaceSelection(clipboard_);
    return;
  }
  if (shortcut || key.ch == 0) return;
  context->AppReplaceSelection(std::u16string(1, key.ch));
}

}  // namespace tesselin::tsfhost
