/*
 * Checks how key-down and key-up calls become changes of a shared state and requests to the
 * surrounding operations. One fake supplies modifiers, characters and time; another gives prepared
 * answers and records what it was asked. A test prepares both, sends a key through the test call
 * and, if that claims it, through the real call, then reads the records and the state. The last
 * test plays one session with the real call made for claimed keys or for every key, and requires
 * equal results.
 */
#include "textservice/KeyHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tesselin {
namespace {

constexpr uint32_t kPeriod = 0xBE;  // VK_OEM_PERIOD
constexpr uint32_t kComma = 0xBC;   // VK_OEM_COMMA
constexpr uint32_t kQuote = 0xDE;   // VK_OEM_7: ' and, shifted, "
constexpr uint32_t kCaret = 0xDC;   // a dead key (^ on a German layout)
constexpr uint32_t kLeft = 0x25;    // VK_LEFT

// A US-like layout with one dead key; modifiers and the clock are set by the test.
class FakeKeyboard final : public KeyboardQueries {
 public:
  bool control = false, shift = false, alt = false;
  uint64_t tick = 1000;
  mutable int markLookups = 0;  // KeyForChar calls: finding a key's mark asks for every mark

  bool ControlDown() const override { return control; }
  bool ShiftDown() const override { return shift; }
  bool AltDown() const override { return alt; }
  // Same form as VkKeyScan: the low byte is the key, 0x100 means Shift is needed, and -1 means no
  // key types the character. So '!' is 0x100 with the key '1', and an unshifted 1 must not match
  // it.
  int16_t KeyForChar(char16_t ch) const override {
    ++markLookups;
    switch (ch) {
      case u'.': return static_cast<int16_t>(kPeriod);
      case u',': return static_cast<int16_t>(kComma);
      case u'!': return 0x100 | '1';
      case u'?': return 0x100 | 0xBF;
      case u';': return 0xBA;
      case u':': return 0x100 | 0xBA;
      case u')': return 0x100 | '0';
      case u'"': return static_cast<int16_t>(0x100 | kQuote);
      default: return -1;
    }
  }
  // The unshifted character, as MapVirtualKey gives it: letters as capitals, 0 for a key without a
  // character such as an arrow, and the top bit set for a dead key.
  uint32_t CharForKey(uint32_t key) const override {
    if (key >= 'A' && key <= 'Z') return key;
    if (key >= '0' && key <= '9') return key;
    switch (key) {
      case 0x20: return ' ';
      case kPeriod: return '.';
      case kComma: return ',';
      case kQuote: return '\'';
      case 0xBD: return '-';
      case 0xBF: return '/';
      case 0xBA: return ';';
      case kCaret: return 0x80000000u | '^';
      case 0x0D: return '\r';
      case 0x08: return '\b';
      case 0x1B: return 0x1B;
      default: return 0;
    }
  }
  // The one letter outside ASCII lets the packet key test show that letters are not limited to A
  // to Z.
  bool IsAlphaNumeric(char16_t ch) const override {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == u'\u00E4';
  }
  uint64_t TickCount() const override { return tick; }
};

struct ApplyCall {
  KeyAction action;
  char16_t mark;
  int letters;
  bool operator==(const ApplyCall&) const = default;
};

// Stands in for the text service around the handler. The first group of fields holds the answers a
// test prepares, the second records the calls. Some calls also change the prepared answers, as the
// real effect would, so a test that repeats a step has to set them again.
class FakeOperations final : public KeyOperations {
 public:
  // In order: a word is shown, its choice replaces the word, the choice is a completion, and there
  // is an alternative for the Ctrl tap.
  Shown shown;
  bool correctionOpen = false;
  std::u16string inserted;
  bool visible = false;
  bool applyWithholds = false;
  bool revertSucceeds = true;
  bool punctuationHandled = true;
  bool punctuationWithholds = false;
  int owedKeys = 0;

  std::vector<ApplyCall> applied;
  std::vector<char16_t> punctuation;
  std::vector<std::u16string> unlearned;
  int reverts = 0, cancels = 0, clears = 0, hides = 0, backspacesOverOwed = 0;

  Shown ShownSummary() const override { return shown; }
  bool CorrectionOpen() const override { return correctionOpen; }
  std::u16string_view CorrectionInserted() const override { return inserted; }
  bool SuggestionVisible() const override { return visible; }
  bool ApplyKeyAtCaret(KeyAction action, char16_t mark, int letters) override {
    applied.push_back({action, mark, letters});
    // True means that the key is to be kept from the application.
    return applyWithholds;
  }
  bool PunctuationAfterCorrection(char16_t mark, bool& withhold) override {
    punctuation.push_back(mark);
    // Two separate answers: a mark can be handled and still go on to the application, as the full
    // stop does in the punctuation test.
    withhold = punctuationWithholds;
    return punctuationHandled;
  }
  bool RevertLastCorrection() override {
    ++reverts;
    return revertSucceeds;
  }
  bool KeysOwed() const override { return owedKeys > 0; }
  bool BackspaceOverOwedKeys() override {
    ++backspacesOverOwed;
    // Takes one owed key away, so with one owed a second Backspace is an ordinary one.
    --owedKeys;
    return true;
  }
  void Unlearn(const std::u16string& word) override { unlearned.push_back(word); }
  void CancelWord() override {
    ++cancels;
    // Nothing is shown after a cancel, so a second Escape finds no word unless the test sets one
    // again.
    shown = {};
  }
  void ClearLastCorrection() override {
    ++clears;
    // Closing the correction here lets a test read correctionOpen to see whether the handler ended
    // it.
    correctionOpen = false;
    inserted.clear();
  }
  void HideSuggestion() override {
    ++hides;
    visible = false;
  }
};

class KeyHandlerTest : public ::testing::Test {
 protected:
  // Both calls, as when the framework calls OnKeyDown for a claimed key.
  bool Press(uint32_t key, uint64_t flags = 0) {
    // The result tells whether the key was withheld. It is false both for a key that was not
    // claimed and for a claimed key that the real call let through.
    if (handler.TestKeyDown(key, flags)) return handler.KeyDown(key, flags);
    return false;
  }
  void PressAll(const std::vector<uint32_t>& keys) {
    for (uint32_t key : keys) Press(key);
  }

  KeyState state;
  FakeKeyboard keyboard;
  FakeOperations ops;
  // Must stay the last member: members are initialised in the order of declaration, and the
  // handler is built from the three above.
  KeyHandler handler{state, keyboard, ops};
};

TEST_F(KeyHandlerTest, MarkForKeyMatchesKeyAndModifiers) {
  struct Case {
    const char* name;
    uint32_t key;
    bool shift, control, alt;
    char16_t mark;
  };
  // The mark depends on the modifiers as well as the key: the quote key is a mark only with Shift,
  // and Ctrl turns the full stop into a shortcut.
  const Case cases[] = {
      {"full stop", kPeriod, false, false, false, u'.'},
      {"shifted 1 is !", '1', true, false, false, u'!'},
      {"unshifted 1 is no mark", '1', false, false, false, 0},
      {"full stop with Ctrl", kPeriod, false, true, false, 0},
      {"shifted quote key is a quotation mark", kQuote, true, false, false, u'"'},
      {"unshifted quote key is an apostrophe, no mark", kQuote, false, false, false, 0},
      {"letter", 'A', false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard.shift = c.shift;
    keyboard.control = c.control;
    keyboard.alt = c.alt;
    EXPECT_EQ(MarkForKey(c.key, keyboard), c.mark);
  }
}

// Finding a mark asks the layout for each mark in turn; one key-down call
// does that at most once, however many rules look at the mark.
TEST_F(KeyHandlerTest, EachKeyDownCallAsksTheLayoutForItsMarkAtMostOnce) {
  struct Case {
    const char* name;
    uint32_t key;
    bool correctionOpen;
    bool claimed;
    size_t applied;
  };
  const Case cases[] = {
      // The punctuation rule and the word-end rule both look, in both calls.
      {"a letter after a correction, a word shown", 'A', true, false, 0},
      // Claimed by OnTestKeyDown; OnKeyDown checks the word end, then applies the mark.
      {"a full stop ending a shown word", kPeriod, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard.markLookups = 0;
    ASSERT_EQ(MarkForKey(c.key, keyboard), c.applied ? u'.' : 0);
    // The cost of one search is measured rather than written down, so the limit still holds when
    // marks are added. The letter matches no mark and thus goes through the whole list.
    const int onePass = keyboard.markLookups;
    ops.applied.clear();
    // The row expects a letter count of 0 in the recorded call.
    state.lettersTyped = 0;
    ops.shown = {true, true, false, false};
    ops.correctionOpen = c.correctionOpen;
    ops.inserted = c.correctionOpen ? u"the " : u"";

    keyboard.markLookups = 0;
    EXPECT_EQ(handler.TestKeyDown(c.key, 0), c.claimed);
    EXPECT_LE(keyboard.markLookups, onePass);
    if (c.claimed) {
      // Starts again from zero because the limit applies to each of the two calls and not to their
      // sum.
      keyboard.markLookups = 0;
      handler.KeyDown(c.key, 0);
      EXPECT_LE(keyboard.markLookups, onePass);
    }
    ASSERT_EQ(ops.applied.size(), c.applied);
    if (c.applied) {
      EXPECT_EQ(ops.applied[0], (ApplyCall{KeyAction::Mark, u'.', 0}));
    }
  }
}

TEST_F(KeyHandlerTest, ClassifiesCharactersAndLetters) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    bool control, alt, shift;  // held for the last key only
    int32_t keyCharRun;
    int32_t lettersTyped;
    bool typing;
  };
  // The run counts word characters, the other count only letters and digits typed without a break.
  // T, E, 4 give 3 and 3; D, apostrophe, hyphen give 3 and 0, because the last two belong to a
  // word but reset the letters. Ctrl+C after A and B leaves the run at 2, since it types nothing,
  // but still resets the letters.
  const Case cases[] = {
      {"letters and digits", {'T', 'E', '4'}, false, false, false, 3, 3, true},
      {"apostrophe and hyphen are word characters, not letters", {'D', kQuote, 0xBD}, false, false,
       false, 3, 0, true},
      {"a space ends both runs", {'A', 'B', ' '}, false, false, false, 0, 0, true},
      {"dead key resets the run, keeps the letters", {'A', 'B', kCaret}, false, false, false, 0, 2,
       true},
      {"Ctrl+letter types nothing and resets letters", {'A', 'B', 'C'}, true, false, false, 2, 0,
       false},
      {"Alt+letter types nothing and resets letters", {'A', 'B', 'C'}, false, true, false, 2, 0,
       false},
      {"AltGr is classified by its character", {'A', 'B', 'Q'}, true, true, false, 3, 0, true},
      {"Shift+digit is no letter", {'A', 'B', '1'}, false, false, true, 3, 0, true},
      {"arrow key: no character", {'A', 'B', kLeft}, false, false, false, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one handler, so its state is put back by hand before each of them.
    state.keyCharRun = 0;
    state.lettersTyped = 0;
    state.typing = false;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const bool last = i + 1 == c.keys.size();
      keyboard.control = last && c.control;
      keyboard.alt = last && c.alt;
      keyboard.shift = last && c.shift;
      Press(c.keys[i]);
    }
    EXPECT_EQ(state.keyCharRun, c.keyCharRun);
    EXPECT_EQ(state.lettersTyped.load(), c.lettersTyped);
    EXPECT_EQ(state.typing.load(), c.typing);
  }
}

TEST_F(KeyHandlerTest, PacketKeyIsAWordCharacterAndALetterByItsFlags) {
  // Set beforehand to show that a typed character clears it.
  state.clickedSinceTyping = true;
  // A packet key has no key of its own on the layout; its character travels in the flags from bit
  // 16 up.
  Press(vk::Packet, uint64_t{u'\u00E4'} << 16);
  EXPECT_EQ(state.keyCharRun, 1);
  EXPECT_EQ(state.lettersTyped.load(), 1);
  EXPECT_TRUE(state.typing.load());
  EXPECT_FALSE(state.clickedSinceTyping.load());
  Press(vk::Packet, uint64_t{u'+'} << 16);
  EXPECT_EQ(state.keyCharRun, 2);
  // The plus sign extends the run like a word character but is no letter, so the letter count
  // falls back to 0.
  EXPECT_EQ(state.lettersTyped.load(), 0);
}

TEST_F(KeyHandlerTest, SpaceAppliesOnlyAReplacingDecision) {
  PressAll({'T', 'E', 'H'});
  // A word is shown but its choice does not replace, so the space must pass without a request.
  ops.shown = {true, false, false, false};
  EXPECT_FALSE(Press(' '));
  EXPECT_TRUE(ops.applied.empty());

  // Typed again because the space before ended both runs; the decision below needs a count of 3.
  PressAll({'T', 'E', 'H'});
  ops.shown = {true, true, false, false};
  ops.applyWithholds = true;
  EXPECT_TRUE(Press(' '));
  ASSERT_EQ(ops.applied.size(), 1u);
  // The letter count is the one from before the space.
  EXPECT_EQ(ops.applied[0], (ApplyCall{KeyAction::Space, u' ', 3}));
  // The withheld key is remembered so that its key-up can be withheld too.
  EXPECT_EQ(state.eatenKey, uint64_t{' '});
}

TEST_F(KeyHandlerTest, MarksEndAWordUnlessACompletionMeetsFullStopOrColon) {
  struct Case {
    const char* name;
    uint32_t key;
    bool shift;
    bool isCompletion;
    bool applies;
  };
  // A full stop or colon can follow a half-typed word on purpose, so after a completion these two
  // leave the word alone, while a comma still applies it. After a correction all three kinds of
  // rule fall away except that the key must be a mark.
  const Case cases[] = {
      {"comma after a correction", kComma, false, false, true},
      {"full stop after a correction", kPeriod, false, false, true},
      {"comma after a completion", kComma, false, true, true},
      {"full stop after a completion", kPeriod, false, true, false},
      {"colon after a completion", 0xBA, true, true, false},
      {"quotation mark", kQuote, true, false, true},
      {"no mark", '/', false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ops.applied.clear();
    ops.shown = {true, true, c.isCompletion, false};
    keyboard.shift = c.shift;
    Press(c.key);
    // Back to unshifted before the next row, which sets its own value.
    keyboard.shift = false;
    EXPECT_EQ(ops.applied.size(), c.applies ? 1u : 0u);
    if (c.applies && !ops.applied.empty()) {
      EXPECT_EQ(ops.applied[0].action, KeyAction::Mark);
    }
  }
}

TEST_F(KeyHandlerTest, EscapeCancelsAShownWordAndIsWithheldOnlyWhileTheWindowShows) {
  ops.shown = {true, true, false, false};
  ops.visible = false;
  // With the window hidden the user sees nothing to dismiss: the word is cancelled, but the
  // application still gets its Escape.
  EXPECT_FALSE(Press(vk::Escape));
  EXPECT_EQ(ops.cancels, 1);

  // The cancel emptied the summary, so the word has to be shown again.
  ops.shown = {true, true, false, false};
  ops.visible = true;
  EXPECT_TRUE(Press(vk::Escape));
  // One more and not two, although the key went through both calls: the cancel must not happen
  // twice.
  EXPECT_EQ(ops.cancels, 2);
  EXPECT_EQ(state.eatenKey, uint64_t{vk::Escape});

  // Nothing shown: Escape is an ordinary key.
  ops.shown = {};
  ops.visible = false;
  EXPECT_FALSE(Press(vk::Escape));
  EXPECT_EQ(ops.cancels, 2);
}

TEST_F(KeyHandlerTest, BackspaceTakesBackOnlyAnOpenCorrection) {
  struct Case {
    const char* name;
    bool open;
    bool revertSucceeds;
    bool withheld;
    int reverts;
  };
  // If the inserted text is no longer found, nothing was taken back, so Backspace must reach the
  // application and delete a character there. The correction is closed either way, and a second
  // Backspace does not try again.
  const Case cases[] = {
      {"correction taken back", true, true, true, 1},
      {"correction no longer found", true, false, false, 1},
      {"no correction", false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ops.reverts = 0;
    ops.correctionOpen = c.open;
    ops.inserted = u"the ";
    ops.revertSucceeds = c.revertSucceeds;
    // Cleared per row, or the key withheld in the first row would still stand there in the second.
    state.eatenKey = 0;
    EXPECT_EQ(Press(vk::Back), c.withheld);
    EXPECT_EQ(ops.reverts, c.reverts);
    EXPECT_FALSE(ops.correctionOpen);
    EXPECT_EQ(state.eatenKey, c.withheld ? uint64_t{vk::Back} : 0u);
  }
}

TEST_F(KeyHandlerTest, BackspaceWhileKeysAreOwedGoesToTheOwedKeys) {
  // Both apply at once: a key is owed and a correction is open. The owed key comes first because
  // it was typed after the correction.
  ops.owedKeys = 1;
  ops.correctionOpen = true;
  ops.inserted = u"the ";
  EXPECT_TRUE(handler.TestKeyDown(vk::Back, 0)) << "claimed, so that OnKeyDown runs";
  EXPECT_TRUE(handler.KeyDown(vk::Back, 0));
  // Counted once over both calls, so the claim alone must not already take the key away.
  EXPECT_EQ(ops.backspacesOverOwed, 1);
  EXPECT_EQ(ops.reverts, 0) << "the correction is not what the Backspace meets";
  EXPECT_FALSE(ops.correctionOpen);
  // Nothing owed any more: an ordinary Backspace again.
  EXPECT_FALSE(Press(vk::Back));
  EXPECT_EQ(ops.backspacesOverOwed, 1);
}

TEST_F(KeyHandlerTest, PunctuationAfterACorrectionEndingInASpace) {
  struct Case {
    const char* name;
    uint32_t key;
    bool shift;
    std::u16string inserted;
    bool handled, withholds;
    // Whether the operation is asked at all. This is separate from eaten, since a mark can be
    // asked about and still pass.
    bool calls;
    bool eaten;
    bool correctionStaysOpen;
  };
  // The operation is asked only when the inserted text ends in a space and the mark is one that
  // moves before it. So "the." is not asked about, nor is the quotation mark. The correction stays
  // open when the operation handled the mark, and otherwise the key ends it like an ordinary key.
  const Case cases[] = {
      {"full stop passes through", kPeriod, false, u"the ", true, false, true, false, true},
      {"comma withheld", kComma, false, u"the ", true, true, true, true, true},
      {"quotation mark is typed after the space", kQuote, true, u"the ", true, false, false, false,
       false},
      {"correction without a space", kPeriod, false, u"the.", true, false, false, false, false},
      {"not handled goes on as an ordinary key", kPeriod, false, u"the ", false, false, true, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ops.punctuation.clear();
    ops.correctionOpen = true;
    ops.inserted = c.inserted;
    ops.punctuationHandled = c.handled;
    ops.punctuationWithholds = c.withholds;
    keyboard.shift = c.shift;
    EXPECT_EQ(Press(c.key), c.eaten);
    keyboard.shift = false;
    EXPECT_EQ(ops.punctuation.size(), c.calls ? 1u : 0u);
    EXPECT_EQ(ops.correctionOpen, c.correctionStaysOpen);
  }
}

TEST_F(KeyHandlerTest, OtherKeysEndTheCorrectionButModifiersDoNot) {
  ops.correctionOpen = true;
  ops.inserted = u"the ";
  // Shift alone types nothing, and it comes before many marks, so ending the correction here would
  // make a shifted mark miss it.
  Press(vk::LShift);
  Press(vk::Shift);
  EXPECT_TRUE(ops.correctionOpen);
  Press('A');
  EXPECT_FALSE(ops.correctionOpen);
}

TEST_F(KeyHandlerTest, ControlZRightAfterALearningUnlearnsAndStillReachesTheApplication) {
  state.lastLearnedWord = u"qwzx";
  keyboard.control = true;
  // The Ctrl key-down itself comes between the learning and the Z, and must not count as another
  // key.
  Press(vk::Control);
  // Not withheld: the application runs its own undo while the word is unlearned.
  EXPECT_FALSE(Press(vk::Z));
  keyboard.control = false;
  ASSERT_EQ(ops.unlearned.size(), 1u);
  EXPECT_EQ(ops.unlearned[0], u"qwzx");
  EXPECT_TRUE(state.lastLearnedWord.empty());

  // Another key in between makes Ctrl+Z an ordinary undo.
  state.lastLearnedWord = u"qwzx";
  Press('A');
  keyboard.control = true;
  Press(vk::Z);
  keyboard.control = false;
  // Still the one from the first half; the A in between made the handler forget the learned word.
  EXPECT_EQ(ops.unlearned.size(), 1u);
}

TEST_F(KeyHandlerTest, ReturnHidesTheSuggestion) {
  ops.visible = true;
  // Return goes to the application even though a suggestion was showing.
  EXPECT_FALSE(Press(vk::Return));
  EXPECT_EQ(ops.hides, 1);
}

TEST_F(KeyHandlerTest, PasteKeysAreRecognised) {
  struct Case {
    const char* name;
    uint32_t key;
    bool control, shift, alt;
    bool paste;
  };
  const Case cases[] = {
      {"Ctrl+V", vk::V, true, false, false, true},
      {"Ctrl+Shift+V", vk::V, true, true, false, true},
      {"Ctrl+Alt+V", vk::V, true, false, true, false},
      {"Shift+Insert", vk::Insert, false, true, false, true},
      {"Ctrl+Shift+Insert", vk::Insert, true, true, false, false},
      {"V", vk::V, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard.control = c.control;
    keyboard.shift = c.shift;
    keyboard.alt = c.alt;
    Press(c.key);
    // The flag is not reset between rows, so the third row, after two pastes, also shows that a
    // key that is no paste clears it.
    EXPECT_EQ(state.pasteKeyPressed, c.paste);
  }
}

TEST_F(KeyHandlerTest, ControlTapAppliesTheAlternative) {
  struct Case {
    const char* name;
    uint64_t heldMs;
    bool shift;
    bool visible;
    bool hasAlternative;
    bool tapAllowed;
    bool applies;
  };
  // The limit is inclusive: 300 ms is a tap, 301 ms is a hold. The other rows are short enough and
  // fail for one other reason each.
  const Case cases[] = {
      {"300 ms", 300, false, true, true, true, true},
      {"301 ms", 301, false, true, true, true, false},
      {"with Shift", 100, true, true, true, true, false},
      {"window hidden", 100, false, false, true, true, false},
      {"no alternative", 100, false, true, false, true, false},
      {"brake or other context", 100, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ops.applied.clear();
    ops.visible = c.visible;
    // The replace flag is off, so the tap is shown to work where a space would leave the word
    // alone.
    ops.shown = {true, false, false, c.hasAlternative};
    keyboard.control = true;
    Press(vk::LControl);
    // Time passes between key-down and key-up; the handler measures the hold from these two ticks.
    keyboard.tick += c.heldMs;
    // By the time the key-up arrives the keyboard no longer reports Ctrl as down.
    keyboard.control = false;
    keyboard.shift = c.shift;
    handler.TestKeyUp(vk::LControl, c.tapAllowed);
    // Both key-up calls are made, yet the alternative may be applied only once.
    handler.KeyUp(vk::LControl, c.tapAllowed);
    keyboard.shift = false;
    ASSERT_EQ(ops.applied.size(), c.applies ? 1u : 0u);
    if (c.applies) {
      EXPECT_EQ(ops.applied[0].action, KeyAction::ControlTap);
    }
    // Cleared whether or not the tap applied, so a refused one leaves nothing behind for the next
    // key-up.
    EXPECT_FALSE(state.controlDown);
  }
}

TEST_F(KeyHandlerTest, ControlFollowedByAnotherKeyIsNoTap) {
  ops.visible = true;
  ops.shown = {true, false, false, true};
  keyboard.control = true;
  Press(vk::Control);
  // The clock has not moved, so the hold lasts 0 ms and only the C can be what stops the tap.
  Press('C');
  keyboard.control = false;
  handler.KeyUp(vk::Control, true);
  EXPECT_TRUE(ops.applied.empty());
}

TEST_F(KeyHandlerTest, AWithheldKeyDownWithholdsItsKeyUpOnce) {
  ops.shown = {true, true, false, false};
  ops.applyWithholds = true;
  ASSERT_TRUE(Press(' '));
  // The key-up of another key passes and does not use up the remembered one.
  EXPECT_FALSE(handler.TestKeyUp('A', true));
  // The test call only answers; the real call after it forgets the key, so a second key-up of the
  // space passes.
  EXPECT_TRUE(handler.TestKeyUp(' ', true));
  EXPECT_TRUE(handler.KeyUp(' ', true));
  EXPECT_FALSE(handler.KeyUp(' ', true));
}

// What a session of keys leaves behind, to compare the two call patterns.
struct SessionTrace {
  int32_t keyCharRun, lettersTyped;
  bool typing, paste;
  std::vector<ApplyCall> applied;
  std::vector<char16_t> punctuation;
  int reverts, cancels, unlearned;
  std::vector<bool> eaten;
  bool operator==(const SessionTrace&) const = default;
};

// Plays a fixed session and returns its trace. With keyDownForEveryKey the real call follows every
// test call, as some applications do it; otherwise only a claimed key gets it.
SessionTrace RunSession(bool keyDownForEveryKey) {
  KeyState state;
  FakeKeyboard keyboard;
  FakeOperations ops;
  KeyHandler handler(state, keyboard, ops);
  std::vector<bool> eaten;
  const auto press = [&](uint32_t key) {
    const bool claimed = handler.TestKeyDown(key, 0);
    bool result = claimed;
    // For an unclaimed key the real call's answer replaces the claim, so it must be false as well
    // or the two traces differ.
    if (claimed || keyDownForEveryKey) result = handler.KeyDown(key, 0);
    eaten.push_back(result);
    handler.TestKeyUp(key, true);
    handler.KeyUp(key, true);
  };
  for (uint32_t key : {'T', 'E', 'H'}) press(static_cast<uint32_t>(key));
  ops.shown = {true, true, false, true};
  ops.visible = true;
  press(' ');  // a correction opens
  // The fake inserts nothing, so the state after the applied correction is set up by hand.
  ops.shown = {};
  ops.correctionOpen = true;
  ops.inserted = u"the ";
  // The default answers handle the mark without withholding it, so the correction stays open for
  // the Backspace that follows.
  press(kPeriod);
  press(vk::Back);
  // A letter, a dead key that resets the run, then two characters and an arrow, so the run stands
  // at 2 while the letter count is back to 0.
  for (uint32_t key : {uint32_t{'A'}, kCaret, uint32_t{'B'}, uint32_t{'1'}, kLeft}) press(key);
  ops.shown = {true, false, false, false};
  // Escape ends the run of 2, so the last three letters start from nothing.
  press(vk::Escape);
  state.lastLearnedWord = u"qwzx";
  keyboard.control = true;
  press(vk::Z);
  keyboard.control = false;
  for (uint32_t key : {'X', 'Y', 'Z'}) press(static_cast<uint32_t>(key));
  return {state.keyCharRun, state.lettersTyped.load(), state.typing.load(), state.pasteKeyPressed,
          ops.applied, ops.punctuation, ops.reverts, ops.cancels,
          static_cast<int>(ops.unlearned.size()), eaten};
}

TEST(KeyCallPatterns, OnKeyDownForEveryKeyCountsNothingTwice) {
  const SessionTrace claimedOnly = RunSession(false);
  const SessionTrace everyKey = RunSession(true);
  EXPECT_EQ(claimedOnly, everyKey);
  // The session did reach the operations it exercises.
  EXPECT_EQ(claimedOnly.applied.size(), 1u);
  // Guards against two traces that are equal because nothing happened in either.
  EXPECT_EQ(claimedOnly.punctuation.size(), 1u);
  EXPECT_EQ(claimedOnly.reverts, 1);
  EXPECT_EQ(claimedOnly.unlearned, 1);
  // X, Y and Z after a reset. Counting them in both calls would give 6 in the other pattern and
  // break the equality above.
  EXPECT_EQ(claimedOnly.keyCharRun, 3);
  EXPECT_EQ(claimedOnly.lettersTyped, 3);
}

}  // namespace
}  // namespace tesselin
