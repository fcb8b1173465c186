// The brake in a slow host: a refresh that takes a second (here: the
// application answers one framework call that slowly) switches the text
// service off for the rest of the process. From then on it stands aside
// completely, in every kind of document: every key passes untouched, and no
// layout change, window move or click on the strip makes it read the
// document, show the strip, correct or learn.
// Its own executable, since the brake holds for the whole process.
#include <gtest/gtest.h>

#include <string>

#include "common/win/LearnedWordsRewrite.h"
#include "tests/support/StripWindows.h"
#include "textservice/tests/ScenarioSupport.h"

namespace tesselin::scenario {
namespace {

using testsupport::StripCellCentre;
using testsupport::VisibleStrip;

// Every request the document saw: run, queued or refused.
uint64_t SessionRequests(const tsfhost::FakeHost& host) {
  const tsfhost::ContextStats& stats = host.context()->stats();
  return stats.sessionsRun + stats.sessionsQueued + stats.syncRefused;
}

// Typing as in an application that reports a layout change after every key
// (the caret moved), with the window's messages pumped.
void TypeWithLayoutChanges(tsfhost::FakeHost& host, std::u16string_view text) {
  for (char16_t ch : text) {
    host.keyboard().Type(ch);
    host.context()->NotifyLayoutChange();
    host.Pump();
  }
}

// What a braked text service must not do in the focused document, whatever
// the application does around it.
void ExpectStandsAside(tsfhost::FakeHost& host, const std::u16string& before) {
  const uint64_t requests = SessionRequests(host);
  TypeWithLayoutChanges(host, u"qwzx qwzx qwzx wrold ");
  const RECT rect = [&] {
    RECT r{};
    GetWindowRect(host.window(), &r);
    return r;
  }();
  SetWindowPos(host.window(), nullptr, rect.left + 30, rect.top + 20, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  host.Pump();
  EXPECT_EQ(host.context()->text(), before + u"qwzx qwzx qwzx wrold ");
  EXPECT_EQ(SessionRequests(host), requests) << "the braked text service asked for an edit session";
  EXPECT_EQ(VisibleStrip(), nullptr);
  Sleep(100);  // a background append would have landed
  EXPECT_TRUE(LearnedFileLines().empty());
}

TEST(BrakeScenario, AVerySlowRefreshEngagesTheBrakeAndTheTextServiceThenStandsAside) {
  PrepareUserState();
  auto host = StartHost(AllHostKinds().front());
  ASSERT_TRUE(host);
  auto& keys = host->keyboard();
  keys.Type(u"I saw teh ");  // the first refresh loads the dictionaries: exempt
  ASSERT_EQ(host->context()->text(), u"I saw the ");

  // The refresh after the last letter waits over a second for the
  // application, and the strip it showed is still up when the brake engages.
  keys.Type(u"te");
  host->faults().DelayNext("ITfContext::GetActiveView", 1100);
  keys.Type(u"h");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);
  tsfhost::FakeHost::Click(strip, StripCellCentre(strip, 1));
  host->Pump();
  EXPECT_EQ(host->context()->text(), u"I saw the teh");
  EXPECT_EQ(VisibleStrip(), nullptr);

  keys.Type(u" ");
  EXPECT_EQ(host->context()->text(), u"I saw the teh ");
  ExpectStandsAside(*host, u"I saw the teh ");

  // In any document kind and key pattern, for the rest of the process.
  MoveToNewDocument(*host, {tsfhost::LockPolicy::RefuseSync, tsfhost::KeyCallPattern::EveryKey});
  host->keyboard().Type(u"I saw teh ");  // the new document's driver
  host->Pump();
  EXPECT_EQ(host->context()->text(), u"I saw teh ");
  ExpectStandsAside(*host, u"I saw teh ");
  ReplaceLearnedWordsFile("");
}

}  // namespace
}  // namespace tesselin::scenario
