// Randomised typing sessions in both document kinds: the text must equal
// what the user typed except for the corrections the engine decided; with a
// host that fails at random, no typed character may be lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "engine/CorrectionEngine.h"
#include "tests/tsfhost/CallTimes.h"
#include "textservice/Brake.h"
#include "textservice/tests/ScenarioSupport.h"

namespace tesselin::scenario {
namespace {

using tsfhost::Modifiers;

// English words and typos; nothing here is unknown without being corrected,
// so the only learning is by taking corrections back.
const std::u16string kWords[] = {u"the",   u"world", u"house",  u"people", u"water",
                                 u"teh",   u"wrold", u"becuase", u"freind", u"abuot",
                                 u"little", u"would", u"thier",   u"peopel", u"friend"};

// One step of a session: a word and how it ends.
struct Move {
  std::u16string word;
  int ending;       // 0 space, 1 comma space, 2 space comma space, 3 full stop space
  bool takeBack;    // Backspace right after a space-corrected word, then a space
  bool arrows;      // Left and Right after the ending
};

std::vector<Move> MakeSession(uint32_t seed, size_t length) {
  std::mt19937 random(seed);
  std::vector<Move> moves;
  for (size_t i = 0; i < length; ++i) {
    Move move;
    move.word = kWords[random() % std::size(kWords)];
    const uint32_t r = random() % 10;
    move.ending = r < 6 ? 0 : r < 7 ? 1 : r < 8 ? 2 : 3;
    move.takeBack = move.ending == 0 && random() % 4 == 0;
    move.arrows = random() % 8 == 0;
    moves.push_back(move);
  }
  return moves;
}

// The engine as the text service uses it, to know what it must decide. The
// dictionaries load once for the whole program; each oracle starts with no
// learned words, as the text service does after PrepareUserState.
class Oracle {
 public:
  Oracle() : engine_(SharedEngine()) { engine_.InstallLearnedWords({}); }

  // The text expected after the whole session.
  std::u16string Expect(const std::vector<Move>& moves) {
    std::u16string text = u"I saw ";
    for (const Move& move : moves) {
      const std::u16string context = text + move.word;
      const std::u16string_view before =
          std::u16string_view(context).substr(context.size() > 64 ? context.size() - 64 : 0);
      const Decision d = engine_.Decide(before, context.size() < 64);
      const bool corrects = d.replace && !d.suggestion.empty() && d.suggestion != d.word;
      const std::u16string written = corrects ? d.suggestion : move.word;
      switch (move.ending) {
        case 0:
          if (corrects && move.takeBack) {
            text += move.word + u" ";
            if (d.replaceIgnoringSentenceStart) Keep(move.word);
          } else {
            text += written + u" ";
          }
          break;
        case 1:  // a comma ends the word like a space
          text += (corrects ? d.suggestion : move.word) + u", ";
          break;
        case 2:  // the comma moves in front of the space a correction left
          text += corrects ? written + u", " : move.word + u" , ";
          break;
        case 3:
          text += (corrects && !d.isCompletion ? d.suggestion : move.word) + u". ";
          break;
      }
    }
    return text;
  }

 private:
  void Keep(const std::u16string& word) {
    auto found = std::find_if(learned_.begin(), learned_.end(),
                              [&](const LearnedWord& w) { return w.word == word; });
    if (found == learned_.end()) {
      learned_.push_back({word, 1});
    } else {
      ++found->count;
    }
    engine_.InstallLearnedWords(learned_);
  }

  static CorrectionEngine& SharedEngine() {
    static CorrectionEngine engine;
    static const bool loaded = [] {
      const std::wstring folder = tsfhost::ExecutableFolder() + L"dictionaries\\";
      engine.LoadLanguage(std::u16string(reinterpret_cast<const char16_t*>(folder.c_str())),
                          u"en_US");
      return true;
    }();
    (void)loaded;
    return engine;
  }

  CorrectionEngine& engine_;
  std::vector<LearnedWord> learned_;
};

void Play(tsfhost::FakeHost& host, const std::vector<Move>& moves) {
  auto& keys = host.keyboard();
  keys.Type(u"I saw ");
  for (const Move& move : moves) {
    keys.Type(move.word);
    switch (move.ending) {
      case 0:
        keys.Type(u" ");
        if (move.takeBack) {
          keys.Press(VK_BACK);
          keys.Type(u" ");
        }
        break;
      case 1:
        keys.Type(u", ");
        break;
      case 2:
        keys.Type(u" , ");
        break;
      case 3:
        keys.Type(u". ");
        break;
    }
    if (move.arrows) {
      keys.Press(VK_LEFT);
      keys.Press(VK_RIGHT);
    }
  }
  host.Pump();
}

// The typed characters other than letters, in order, with a space before a
// comma or full stop dropped (a correction may take it out).
std::u16string Skeleton(const std::u16string& text) {
  std::u16string marks;
  for (char16_t ch : text) {
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) {
      if (marks.empty() || marks.back() != u'w') marks += u'w';
      continue;
    }
    if ((ch == u',' || ch == u'.') && !marks.empty() && marks.back() == u' ') marks.pop_back();
    marks += ch;
  }
  return marks;
}

// Whether the text service's calls, as the host timed them, were slow enough
// for its brake to switch it off: its own rule judges them.
class BrakeWatch {
 public:
  BrakeWatch() {
    // The brake times the sink calls only, not sessions granted later.
    tsfhost::CallTimes::Observe([this](double milliseconds, tsfhost::CallKind kind) {
      if (kind == tsfhost::CallKind::SinkCall) brake_.JudgeCall(milliseconds);
    });
  }
  ~BrakeWatch() { tsfhost::CallTimes::Observe({}); }
  BrakeWatch(const BrakeWatch&) = delete;
  BrakeWatch& operator=(const BrakeWatch&) = delete;
  bool WouldHaveBraked() const { return brake_.Engaged(); }

 private:
  Brake brake_{SystemBrakeClock()};
};

// The sessions run with the suggestion strip switched off, as the tray menu
// would: nothing they type depends on it, and showing and painting it on
// each of their keys took most of their time. The typing scenarios cover it.
class RandomSession : public ::testing::TestWithParam<HostKind> {
 protected:
  void SetUp() override {
    PrepareUserState();
    SetShowPopup(false);
  }
};

// The sessions of several seeds follow one another in one document that the
// application empties in between; words the text service learned from
// take-backs stay learned, in the oracle too. A machine so loaded that the
// text service's calls took long enough for it to switch itself off (as it
// must) says nothing about the corrections: the sessions are played again
// with a newly loaded text service, and skipped when that keeps happening.
TEST_P(RandomSession, TextIsWhatWasTypedExceptTheEnginesCorrections) {
  constexpr int kAttempts = 3;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (attempt > 1) {
      PrepareUserState();
      SetShowPopup(false);
    }
    auto host = StartHost(GetParam(), /*withWindow=*/false);
    ASSERT_TRUE(host);
    // A change the application makes loads the dictionaries, a call the text
    // service excuses from its brake, before the timing starts.
    host->context()->AppReplaceSelection(u"x");
    host->Pump();
    BrakeWatch watch;
    Oracle oracle;
    struct Outcome {
      std::u16string text;
      std::u16string expected;
    };
    std::vector<Outcome> outcomes;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      host->context()->AppReset(u"");
      const std::vector<Move> moves = MakeSession(seed, 40);
      Play(*host, moves);
      outcomes.push_back({host->context()->text(), oracle.Expect(moves)});
    }
    host.reset();  // the next attempt loads the library afresh
    if (watch.WouldHaveBraked()) {
      std::printf("attempt %d: calls slow enough to switch the text service off; playing again\n", attempt);
      continue;
    }
    for (size_t i = 0; i < outcomes.size(); ++i) {
      SCOPED_TRACE(i + 1);  // the seed
      EXPECT_EQ(outcomes[i].text, outcomes[i].expected);
    }
    return;
  }
  GTEST_SKIP() << "the machine was too slow for the text service in " << kAttempts << " attempts";
}

class FailingHost : public RandomSession {};

// Sessions in a host that fails one call in ten at random.
void ExpectNoTypedCharacterLost(const HostKind& kind) {
  auto host = StartHost(kind, /*withWindow=*/false);
  ASSERT_TRUE(host);
  for (uint32_t seed = 11; seed <= 13; ++seed) {
    SCOPED_TRACE(seed);
    host->context()->AppReset(u"");
    host->faults().Configure(seed, 0.1);
    const std::vector<Move> moves = MakeSession(seed, 40);
    Play(*host, moves);
    host->faults().Disable();
    EXPECT_GT(host->faults().injected(), 0u);
    std::u16string typed = u"I saw ";
    for (const Move& move : moves) {
      typed += move.word;
      typed += move.ending == 0 ? u" " : move.ending == 1 ? u", " : move.ending == 2 ? u" , " : u". ";
    }
    EXPECT_EQ(Skeleton(host->context()->text()), Skeleton(typed));
  }
}

TEST_P(FailingHost, NeverLosesATypedCharacter) { ExpectNoTypedCharacterLost(GetParam()); }

// Busy at times as well: corrections that begin at once and end later, and
// the keys they withhold, meet failing calls too.
class FailingBusyHost : public RandomSession {};

TEST_P(FailingBusyHost, NeverLosesATypedCharacter) { ExpectNoTypedCharacterLost(GetParam()); }

// A document that keeps refusing the edits that would type withheld keys,
// more often than the text service retries at once: the keys are still owed
// when the user types on, and they land where they were typed, in order and
// before the later letters. (A synchronous document withholds none of these
// keys: the application types them itself.)
TEST_P(FailingHost, KeysTheDocumentKeepsRefusingLandAtTheirPlaceLater) {
  auto host = StartHost(GetParam(), /*withWindow=*/false);
  ASSERT_TRUE(host);
  const bool deferring = GetParam().locks == tsfhost::LockPolicy::RefuseSync;
  const struct {
    const char* name;
    std::u16string before;
    std::vector<WORD> refused;
    int refusals;  // of the edits that would type them
    WORD pressedAfter;
    std::u16string after;
    std::u16string result;
  } cases[] = {
      {"a Space whose correction fails", u"I saw teh", {VK_SPACE}, 6, 0, u"end", u"I saw teh end"},
      {"a Backspace whose take-back fails", u"I saw teh ", {VK_BACK}, 6, 0, u"ir", u"I saw their"},
      {"a comma and a Space, both owed", u"I saw teh", {VK_OEM_COMMA, VK_SPACE}, 6, 0, u"end", u"I saw teh, end"},
      // Still owed when the Space comes, which ends no word then: "teh" is
      // not corrected around the owed full stop ("t.he").
      {"a full stop owed, then a Space", u"I saw teh", {VK_OEM_PERIOD}, 5, 0, u" end", u"I saw teh. end"},
      // The Backspace takes back the full stop, which never reached the
      // document, not the "h" before the caret.
      {"a full stop owed, then Backspace", u"I saw teh", {VK_OEM_PERIOD}, 6, VK_BACK, u"", u"I saw teh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host->context()->AppReset(u"");
    host->keyboard().Type(c.before);
    host->faults().FailNext("ITfRange::SetText", c.refusals);
    for (WORD key : c.refused) EXPECT_EQ(host->keyboard().Press(key).withheld, deferring);
    if (c.pressedAfter) host->keyboard().Press(c.pressedAfter);
    host->keyboard().Type(c.after);
    host->Pump();
    host->faults().Disable();
    EXPECT_GT(host->faults().injected(), 0u);
    EXPECT_EQ(host->context()->text(), c.result);
    EXPECT_EQ(host->context()->caret(), static_cast<long>(c.result.size()));
  }
}

// The correction's last step writes its text, and only taking that text
// into the word's range fails: the word must not get its old end back
// behind the new one.
TEST_P(FailingHost, ACorrectionWhoseRangeCannotTakeInItsTextStaysWhole) {
  auto host = StartHost(GetParam(), /*withWindow=*/false);
  ASSERT_TRUE(host);
  host->keyboard().Type(u"I saw thier");
  host->faults().FailNext("ITfRange::ShiftEndToRange", 1);
  host->keyboard().Type(u" end");
  host->Pump();
  EXPECT_EQ(host->faults().injected(), 1u);
  EXPECT_EQ(host->context()->text(), u"I saw their end");
}

// Both key-call patterns in a document of the given lock policy.
std::vector<HostKind> BothKeyPatterns(tsfhost::LockPolicy locks) {
  return {HostKind{locks, tsfhost::KeyCallPattern::ClaimedOnly},
          HostKind{locks, tsfhost::KeyCallPattern::EveryKey}};
}

std::string NameOfKind(const ::testing::TestParamInfo<HostKind>& info) { return HostKindName(info.param); }

INSTANTIATE_TEST_SUITE_P(HostKinds, RandomSession, ::testing::ValuesIn(AllHostKinds()), NameOfKind);

// A document that grants most synchronous locks and refuses some: a
// correction can start at once and finish later.
INSTANTIATE_TEST_SUITE_P(BusyHostKinds, FailingBusyHost,
                         ::testing::ValuesIn(BothKeyPatterns(tsfhost::LockPolicy::BusyAtTimes)), NameOfKind);
INSTANTIATE_TEST_SUITE_P(BusyHostKinds, RandomSession,
                         ::testing::ValuesIn(BothKeyPatterns(tsfhost::LockPolicy::BusyAtTimes)), NameOfKind);

INSTANTIATE_TEST_SUITE_P(SyncHostKinds, FailingHost,
                         ::testing::ValuesIn(BothKeyPatterns(tsfhost::LockPolicy::GrantSync)), NameOfKind);

// Sessions run later here, so a withheld key's character depends on calls
// that can fail after OnKeyDown has returned.
INSTANTIATE_TEST_SUITE_P(DeferringHostKinds, FailingHost,
                         ::testing::ValuesIn(BothKeyPatterns(tsfhost::LockPolicy::RefuseSync)), NameOfKind);

}  // namespace
}  // namespace tesselin::scenario
