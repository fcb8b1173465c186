// The text service as a user meets it: the real DLL in a fake framework
// host, typed into key by key, in synchronous and deferring documents and
// with both patterns of key calls.
#include <gtest/gtest.h>

#include "textservice/tests/ScenarioSupport.h"

namespace tesselin::scenario {
namespace {

using tsfhost::FakeHost;
using tsfhost::Modifiers;

// The scenarios follow one another in one application: one host and one
// text service, which loads the dictionaries once, and each scenario in a
// newly focused document of its kind. A focus change starts the text service
// afresh on the document (shown word, kept and left-alone words, key
// counters); what it keeps across documents, the typed-word counts, is back
// to nothing after each scenario that counts, since every word it counts is
// learned by its end.
class TypingScenario : public ::testing::TestWithParam<HostKind> {
 protected:
  static void TearDownTestSuite() { shared_.reset(); }
  void SetUp() override {
    PrepareUserState();
    if (!shared_) shared_ = StartHost(AllHostKinds().front());
    ASSERT_TRUE(shared_);
    host = shared_.get();
    MoveToNewDocument(*host, GetParam());
  }

  std::u16string Text() const { return host->context()->text(); }
  long Caret() const { return host->context()->caret(); }
  tsfhost::TypingDriver& Keys() { return host->keyboard(); }
  void Type(std::u16string_view text) { Keys().Type(text); }

  static inline std::unique_ptr<FakeHost> shared_;
  FakeHost* host = nullptr;
};

TEST_P(TypingScenario, SpaceCorrectsTheWordInPlace) {
  Type(u"I saw teh ");
  EXPECT_EQ(Text(), u"I saw the ");
  EXPECT_EQ(Caret(), 10);
  // Typing goes on after the correction as usual.
  Type(u"end");
  EXPECT_EQ(Text(), u"I saw the end");
  // A deferring document really refused the synchronous edit.
  const bool deferring = GetParam().locks == tsfhost::LockPolicy::RefuseSync;
  EXPECT_EQ(host->context()->stats().syncRefused > 0, deferring);
}

TEST_P(TypingScenario, BackspaceTakesBackAndASecondKeepLearnsTheWord) {
  Type(u"I saw teh ");
  ASSERT_EQ(Text(), u"I saw the ");
  Keys().Press(VK_BACK);
  EXPECT_EQ(Text(), u"I saw teh");
  Type(u" ");
  EXPECT_EQ(Text(), u"I saw teh ");
  EXPECT_EQ(LearnedFileLines(1), (std::vector<std::string>{"teh"}));

  // Kept once: still corrected; kept twice: learned.
  Type(u"teh ");
  EXPECT_EQ(Text(), u"I saw teh the ");
  Keys().Press(VK_BACK);
  Type(u" ");
  EXPECT_EQ(Text(), u"I saw teh teh ");
  EXPECT_EQ(LearnedFileLines(2), (std::vector<std::string>{"teh", "teh"}));
  Type(u"teh ");
  EXPECT_EQ(Text(), u"I saw teh teh teh ");
}

TEST_P(TypingScenario, PunctuationAfterACorrectionMovesBeforeTheSpace) {
  Type(u"I saw teh ");
  Type(u".");
  EXPECT_EQ(Text(), u"I saw the.");
  EXPECT_EQ(Caret(), 10);
  // The whole correction can still be taken back.
  Keys().Press(VK_BACK);
  EXPECT_EQ(Text(), u"I saw teh");
}

TEST_P(TypingScenario, AQuotationMarkIsTypedAfterTheSpace) {
  Type(u"I saw teh ");
  Type(u"\"");
  EXPECT_EQ(Text(), u"I saw the \"");
}

TEST_P(TypingScenario, AControlTapAppliesTheAlternative) {
  Type(u"I saw teh");
  Keys().TapControl(50);
  host->Pump();
  EXPECT_EQ(Text(), u"I saw Tehran ");
  // A held Ctrl is no tap.
  Type(u"teh");
  Keys().TapControl(400);
  host->Pump();
  EXPECT_EQ(Text(), u"I saw Tehran teh");
}

TEST_P(TypingScenario, EscapeCancelsTheShownWord) {
  Type(u"I saw teh");
  Keys().Press(VK_ESCAPE);
  Type(u" ");
  EXPECT_EQ(Text(), u"I saw teh ");
}

TEST_P(TypingScenario, PastedMisspellingIsLeftAlone) {
  Keys().SetClipboardText(u"teh");
  Type(u"I saw ");
  Keys().Press('V', Modifiers{.control = true});
  ASSERT_EQ(Text(), u"I saw teh");
  Type(u" ");
  EXPECT_EQ(Text(), u"I saw teh ");
  EXPECT_TRUE(LearnedFileLines().empty());
}

TEST_P(TypingScenario, TextThatGrewFasterThanTypedIsLeftAlone) {
  Type(u"I saw w");
  host->context()->AppReplaceSelection(u"rold");  // an application's autocomplete
  Type(u" ");
  EXPECT_EQ(Text(), u"I saw wrold ");
  // Typed by hand, the same word is corrected.
  Type(u"wrold ");
  EXPECT_EQ(Text(), u"I saw wrold world ");
}

TEST_P(TypingScenario, ACorrectionThatFinishesLaterLeavesTypingAsBefore) {
  // Each time the key's own session runs at once and the document turns busy
  // for the steps after it: the key must not land inside the half-done word.
  Type(u"I saw teh");
  host->context()->RefuseSyncAfter(1);
  Type(u" ");
  host->Pump();
  EXPECT_EQ(Text(), u"I saw the ");
  host->context()->RefuseSyncAfter(1);
  Type(u",");
  host->Pump();
  EXPECT_EQ(Text(), u"I saw the,");
  // Afterwards typing and correcting go on as usual.
  host->context()->RefuseSyncAfter(-1);
  Type(u" teh ");
  EXPECT_EQ(Text(), u"I saw the, the ");
  Keys().Press(VK_BACK);
  EXPECT_EQ(Text(), u"I saw the, teh");
}

TEST_P(TypingScenario, ARunWhoseSessionsFailEndsWithTheWordWholeAndTheKeyTypedOnce) {
  // The document fails one, three or many edit-session requests, starting at
  // each of the first requests after the key's own of a correction (the
  // Space), of a busy document's too, and of a take-back (Backspace). Whatever runs, the word
  // is never left half replaced and the key lands exactly once: corrected,
  // or as typed.
  struct Case {
    const char* name;
    bool takeBack;
    bool busyAfterFirst;
  };
  const Case kinds[] = {
      {"correction", false, false},
      {"correction in a document that turns busy", false, true},
      {"take-back", true, false},
  };
  for (const Case& kind : kinds) {
    for (int skip = 1; skip <= 5; ++skip) {
      for (int count : {1, 3, 12}) {
        SCOPED_TRACE(std::string(kind.name) + ", failing from request " + std::to_string(skip + 1) + ", " +
                     std::to_string(count) + " of them");
        // A known word whose capital is missing: one step for each of its
        // seven letters and one for the new word, and finished as typed it
        // counts towards nothing.
        host->context()->AppReset(u"");
        Type(u"I saw english");
        if (kind.takeBack) {
          Type(u" ");
          host->Pump();
          EXPECT_EQ(Text(), u"I saw English ");
        }
        if (kind.busyAfterFirst) host->context()->RefuseSyncAfter(1);
        host->faults().FailNext("ITfContext::RequestEditSession", count, skip);
        if (kind.takeBack) {
          Keys().Press(VK_BACK);
        } else {
          Type(u" ");
        }
        host->Pump();
        // The document has calmed down: keys owed so far land with the next change.
        host->faults().Disable();
        host->context()->RefuseSyncAfter(-1);
        Type(u"x");
        host->Pump();
        const std::u16string text = Text();
        if (kind.takeBack) {
          EXPECT_TRUE(text == u"I saw englishx" || text == u"I saw Englishx") << std::string(text.begin(), text.end());
        } else {
          EXPECT_TRUE(text == u"I saw English x" || text == u"I saw english x") << std::string(text.begin(), text.end());
        }
        EXPECT_EQ(Caret(), static_cast<long>(text.size()));
      }
    }
  }
}

TEST_P(TypingScenario, LettersAheadOfTheDocumentAreNotReplaced) {
  Keys().SetApplicationLag(3);
  Type(u"I saw teh ");
  Keys().CatchUp();
  host->Pump();
  EXPECT_EQ(Text(), u"I saw teh ");
}

TEST_P(TypingScenario, AnUnknownWordTypedThreeTimesIsLearnedAndControlZUnlearnsIt) {
  Type(u"I saw qwzx qwzx ");
  EXPECT_TRUE(LearnedFileLines().empty());
  Type(u"qwzx ");
  EXPECT_EQ(LearnedFileLines(2), (std::vector<std::string>{"qwzx", "qwzx"}));
  Keys().Press('Z', Modifiers{.control = true});
  EXPECT_EQ(LearnedFileLines(3), (std::vector<std::string>{"qwzx", "qwzx", "-qwzx"}));
  EXPECT_EQ(Text(), u"I saw qwzx qwzx qwzx ");
}

TEST_P(TypingScenario, ControlZAfterAnotherKeyIsAnOrdinaryUndo) {
  Type(u"I saw qwzx qwzx qwzx ");
  ASSERT_EQ(LearnedFileLines(2).size(), 2u);
  Type(u"a");
  Keys().Press('Z', Modifiers{.control = true});
  Sleep(50);
  EXPECT_EQ(LearnedFileLines(), (std::vector<std::string>{"qwzx", "qwzx"}));
}

TEST_P(TypingScenario, FieldsThatAreNotProseGetNothing) {
  struct Case {
    const char* name;
    std::vector<InputScope> scopes;
    std::u16string result;
  };
  const Case cases[] = {
      {"password", {IS_TEXT, IS_PASSWORD}, u"I saw teh "},
      {"e-mail address", {IS_EMAIL_SMTPEMAILADDRESS}, u"I saw teh "},
      {"chat", {IS_TEXT, IS_CHAT}, u"I saw the "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->context()->AppReset(u"");
    host->context()->SetInputScopes(c.scopes);
    Type(u"I saw teh ");
    EXPECT_EQ(Text(), c.result);
  }
}

TEST_P(TypingScenario, AnExcludedApplicationGetsNothing) {
  ExcludeThisApplication(true);
  Type(u"I saw teh ");
  ExcludeThisApplication(false);
  EXPECT_EQ(Text(), u"I saw teh ");
  // Included again, it is corrected at the next word.
  Type(u"teh ");
  EXPECT_EQ(Text(), u"I saw teh the ");
}

INSTANTIATE_TEST_SUITE_P(HostKinds, TypingScenario, ::testing::ValuesIn(AllHostKinds()),
                         [](const auto& info) { return HostKindName(info.param); });

}  // namespace
}  // namespace tesselin::scenario
