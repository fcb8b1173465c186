// The fake host's own behaviour: ranges, locks, edit records, input scopes,
// the typing driver and fault injection. Text service tests rely on these.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tsfhost/FakeHost.h"
#include "tests/tsfhost/HostContextParts.h"
#include "tests/tsfhost/HostRange.h"

namespace tesselin::tsfhost {
namespace {

// An edit session around a callback.
class Session final : public ComObject<ITfEditSession> {
 public:
  // The body may run long after the request when the session is queued, so whatever it captures by
  // reference must live until then.
  explicit Session(std::function<HRESULT(TfEditCookie)> body) : body_(std::move(body)) {}
  STDMETHODIMP DoEditSession(TfEditCookie ec) override { return body_(ec); }

 private:
  std::function<HRESULT(TfEditCookie)> body_;
};

// Records OnEndEdit calls and can run a callback inside them.
class EditSink final : public ComObject<ITfTextEditSink> {
 public:
  // Plain numbers rather than ranges, because live ranges would move with later edits and the test
  // would compare the wrong positions.
  struct Call {
    bool selectionChanged;
    std::vector<std::pair<long, long>> ranges;
  };
  STDMETHODIMP OnEndEdit(ITfContext* context, TfEditCookie ec, ITfEditRecord* record) override {
    Call call{};
    WINBOOL changed = FALSE;
    record->GetSelectionStatus(&changed);
    call.selectionChanged = changed;
    ComPtr<IEnumTfRanges> ranges;
    // Asks for text changes alone, with no properties. If the call fails, the list stays empty.
    if (SUCCEEDED(record->GetTextAndPropertyUpdates(TF_GTP_INCL_TEXT, nullptr, 0, ranges.Put()))) {
      ITfRange* range = nullptr;
      ULONG fetched = 0;
      // Fetches one range at a time; each comes with a reference that the loop must release.
      while (ranges->Next(1, &range, &fetched) == S_OK && fetched == 1) {
        // From answers null for a foreign range, so this relies on the edit record handing out the
        // host's own.
        const Span& s = HostRange::From(range)->span();
        call.ranges.emplace_back(s.start, s.end);
        range->Release();
      }
    }
    // Stored before the callback runs, so a notification caused by the callback is listed after
    // this one.
    calls.push_back(call);
    if (inside) inside(context, ec);
    return S_OK;
  }
  std::vector<Call> calls;
  std::function<void(ITfContext*, TfEditCookie)> inside;

};

// Two answers come back: the return value says whether the request itself was accepted, and result
// holds the session's own outcome or the reason it did not run at once.
HRESULT RequestSession(HostContext* context, DWORD flags, std::function<HRESULT(TfEditCookie)> body, HRESULT* result) {
  auto session = ComPtr<ITfEditSession>::Adopt(new Session(std::move(body)));
  return context->RequestEditSession(0x7E51, session.Get(), flags, result);
}

// room limits how many characters are asked for, and the buffer is cut to the number returned. A
// failure gives a marker text, so a comparison fails visibly instead of matching an empty range.
std::u16string ReadText(ITfRange* range, TfEditCookie ec, ULONG room = 256) {
  std::u16string buffer(room, u'\0');
  ULONG n = 0;
  if (FAILED(range->GetText(ec, 0, reinterpret_cast<WCHAR*>(buffer.data()), room, &n))) return u"<failed>";
  buffer.resize(n);
  return buffer;
}

class HostTest : public ::testing::Test {
 protected:
  // No window is needed for these tests. The text has 11 characters and the caret starts at 11,
  // which the positions below build on.
  HostTest() : host_(FakeHostOptions{.createWindow = false}) { context()->AppReset(u"hello world"); }
  HostContext* context() { return host_.context(); }
  // Runs body in a synchronous read-write session and expects it to run.
  void InSession(std::function<void(TfEditCookie)> body) {
    // Starts as a failure, so a session that did not run cannot pass the check at the end.
    HRESULT result = E_FAIL;
    ASSERT_EQ(RequestSession(context(), TF_ES_SYNC | TF_ES_READWRITE,
                  [&](TfEditCookie ec) {
                    // body returns nothing, so a failed ASSERT inside it leaves just the body; the
                    // session still reports S_OK and the test goes on.
                    body(ec);
                    return S_OK;
                  },
                  &result),
              S_OK);
    ASSERT_EQ(result, S_OK);
  }
  ComPtr<ITfRange> Selection(TfEditCookie ec) {
    TF_SELECTION selection{};
    ULONG fetched = 0;
    EXPECT_EQ(context()->GetSelection(ec, TF_DEFAULT_SELECTION, 1, &selection, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    // GetSelection hands over a reference with the range, so it is adopted, not counted again.
    return ComPtr<ITfRange>::Adopt(selection.range);
  }
  FakeHost host_;
};

TEST_F(HostTest, ShiftStartBackStopsAtTheDocumentStartAndReportsTheDistance) {
  InSession([&](TfEditCookie ec) {
    auto caret = Selection(ec);
    WINBOOL empty = FALSE;
    caret->IsEmpty(ec, &empty);
    EXPECT_TRUE(empty);
    ComPtr<ITfRange> clone;
    ASSERT_EQ(caret->Clone(clone.Put()), S_OK);
    LONG moved = 0;
    ASSERT_EQ(clone->ShiftStart(ec, -5, &moved, nullptr), S_OK);
    EXPECT_EQ(moved, -5);
    EXPECT_EQ(ReadText(clone.Get(), ec), u"world");
    ASSERT_EQ(clone->ShiftStart(ec, -64, &moved, nullptr), S_OK);
    // The start was at 6 after the first shift, so 6 of the 64 characters could be covered.
    EXPECT_EQ(moved, -6);
    EXPECT_EQ(ReadText(clone.Get(), ec), u"hello world");
    // Room for fewer characters than the range holds: only that many come back.
    EXPECT_EQ(ReadText(clone.Get(), ec, 4), u"hell");
    // The clone moved; the original caret did not.
    caret->IsEmpty(ec, &empty);
    EXPECT_TRUE(empty);
  });
}

TEST_F(HostTest, SetTextReplacesTheRangeAndTheRangeCoversTheNewText) {
  InSession([&](TfEditCookie ec) {
    auto range = Selection(ec);
    LONG moved = 0;
    // The caret at 11 becomes the range 6..11, which holds "world".
    range->ShiftStart(ec, -5, &moved, nullptr);
    ASSERT_EQ(range->SetText(ec, 0, L"there", 5), S_OK);
    EXPECT_EQ(ReadText(range.Get(), ec), u"there");
    ASSERT_EQ(range->SetText(ec, 0, L"", 0), S_OK);  // empty text deletes
    WINBOOL empty = FALSE;
    range->IsEmpty(ec, &empty);
    EXPECT_TRUE(empty);
  });
  EXPECT_EQ(context()->text(), u"hello ");
  // The caret followed both edits: at the end of the replaced text it stayed at 11, and deleting
  // 6..11 brought it to 6.
  EXPECT_EQ(context()->caret(), 6);
}

TEST_F(HostTest, CollapseShiftEndToRangeAndCompareStart) {
  InSession([&](TfEditCookie ec) {
    ComPtr<ITfRange> start;
    ASSERT_EQ(context()->GetStart(ec, start.Put()), S_OK);
    auto caret = Selection(ec);
    LONG order = 0;
    // start is at 0 and the caret at 11, so the order is -1; the next comparison swaps them and
    // gives 1.
    ASSERT_EQ(start->CompareStart(ec, caret.Get(), TF_ANCHOR_START, &order), S_OK);
    EXPECT_EQ(order, -1);
    ASSERT_EQ(caret->CompareStart(ec, start.Get(), TF_ANCHOR_END, &order), S_OK);
    EXPECT_EQ(order, 1);
    ASSERT_EQ(start->ShiftEndToRange(ec, caret.Get(), TF_ANCHOR_END), S_OK);
    EXPECT_EQ(ReadText(start.Get(), ec), u"hello world");
    // The range was 0..11 after the shift; collapsing to its end puts it at 11, level with the
    // caret.
    ASSERT_EQ(start->Collapse(ec, TF_ANCHOR_END), S_OK);
    ASSERT_EQ(start->CompareStart(ec, caret.Get(), TF_ANCHOR_START, &order), S_OK);
    EXPECT_EQ(order, 0);
  });
}

TEST_F(HostTest, RangesFollowEditsWithTheirGravity) {
  // Positions count in the text before the edit for editStart and editEnd, and in the text after
  // it for the expected pair. Deleting 4..8 takes the start from inside the deletion to 4 and the
  // end from 11 to 11 - 4 = 7.
  struct Case {
    const char* what;
    long editStart, editEnd;
    std::u16string with;
    long expectStart, expectEnd;
  };
  // The watched range covers "world" (6..11) with default gravity:
  // start backward, end forward.
  const Case cases[] = {
      {"insert before", 0, 0, u">>", 8, 13},
      {"insert at the start", 6, 6, u"<", 6, 12},
      {"insert at the end", 11, 11, u"!", 6, 12},
      {"insert after", 11, 11, u"", 6, 11},
      {"delete across the start", 4, 8, u"", 4, 7},
      {"delete everything", 0, 11, u"", 0, 0},
      {"replace inside", 7, 9, u"OO", 6, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context()->AppReset(u"hello world");
    // Created after the reset because a reset moves attached spans to 0. Creating it once before
    // the loop would lose the 6..11 that the cases assume.
    auto range = HostRange::Create(context(), 6, 11);
    context()->document().Replace(c.editStart, c.editEnd, c.with);
    EXPECT_EQ(range->span().start, c.expectStart);
    EXPECT_EQ(range->span().end, c.expectEnd);
  }
}

TEST_F(HostTest, CallsOutsideTheirSessionOrWritingInAReadSessionGetNoLock) {
  TfEditCookie stale = 0;
  ComPtr<ITfRange> kept;
  InSession([&](TfEditCookie ec) {
    // Cookie and range are both carried out of the session on purpose: the range object lives on,
    // but the cookie loses its lock.
    stale = ec;
    kept = Selection(ec);
  });
  ULONG n = 0;
  WCHAR buffer[8];
  EXPECT_EQ(kept->GetText(stale, 0, buffer, 8, &n), TF_E_NOLOCK);
  HRESULT result = E_FAIL;
  ASSERT_EQ(RequestSession(context(), TF_ES_SYNC | TF_ES_READ,
                [&](TfEditCookie ec) { return kept->SetText(ec, 0, L"x", 1); }, &result),
            S_OK);
  // The body returns what SetText answered, so the refusal of the write arrives here as the
  // session's result. The request itself was accepted.
  EXPECT_EQ(result, TF_E_NOLOCK);
  EXPECT_EQ(context()->text(), u"hello world");
}

TEST_F(HostTest, GrantingDocumentRunsSynchronousSessionsAtOnce) {
  HRESULT result = E_FAIL;
  bool ran = false;
  ASSERT_EQ(RequestSession(context(), TF_ES_SYNC | TF_ES_READWRITE,
                [&](TfEditCookie) {
                  ran = true;
                  // A success code other than S_OK, to show that the value is passed through and
                  // not replaced.
                  return S_FALSE;
                },
                &result),
            S_OK);
  EXPECT_TRUE(ran);
  EXPECT_EQ(result, S_FALSE);  // the session's own result
}

TEST_F(HostTest, RefusingDocumentQueuesSessionsUntilPumped) {
  context()->SetLockPolicy(LockPolicy::RefuseSync);
  std::vector<int> order;
  HRESULT result = E_FAIL;
  ASSERT_EQ(RequestSession(context(), TF_ES_SYNC | TF_ES_READWRITE, [&](TfEditCookie) { order.push_back(0); return S_OK; },
                &result),
            S_OK);
  // A refused synchronous session is dropped, not queued: its 0 is missing from the order checked
  // at the end.
  EXPECT_EQ(result, TF_E_SYNCHRONOUS);
  for (int i = 1; i <= 2; ++i) {
    ASSERT_EQ(RequestSession(context(), TF_ES_READWRITE,
                  [&, i](TfEditCookie ec) {
                    // i is captured by value because the body runs in Pump, after the loop
                    // variable has gone.
                    order.push_back(i);
                    // A session may queue the next one from inside itself.
                    if (i == 2) {
                      HRESULT inner = E_FAIL;
                      RequestSession(context(), TF_ES_READWRITE, [&](TfEditCookie) { order.push_back(3); return S_OK; }, &inner);
                      EXPECT_EQ(inner, TF_S_ASYNC);
                    }
                    return S_OK;
                  },
                  &result),
              S_OK);
    EXPECT_EQ(result, TF_S_ASYNC);
  }
  // Both requests were accepted, but nothing may run before the pump.
  EXPECT_TRUE(order.empty());
  // The count includes the session queued while pumping: two from the loop and one from inside the
  // second.
  EXPECT_EQ(context()->Pump(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(HostTest, WritingSynchronouslyInsideTheEndEditNotificationIsRefused) {
  auto sink = ComPtr<EditSink>::Adopt(new EditSink);
  DWORD cookie = 0;
  ASSERT_EQ(context()->AdviseSink(IID_ITfTextEditSink, static_cast<ITfTextEditSink*>(sink.Get()), &cookie), S_OK);
  // Each starts as the opposite of what is expected, so a request that leaves its result unwritten
  // fails the test.
  HRESULT writeResult = S_OK, readResult = E_FAIL;
  sink->inside = [&](ITfContext*, TfEditCookie) {
    RequestSession(context(), TF_ES_SYNC | TF_ES_READWRITE, [](TfEditCookie) { return S_OK; }, &writeResult);
    RequestSession(context(), TF_ES_SYNC | TF_ES_READ, [](TfEditCookie) { return S_OK; }, &readResult);
  };
  // The edit raises OnEndEdit, and the two requests run from inside it.
  context()->AppReplaceSelection(u"!");
  EXPECT_EQ(writeResult, TF_E_SYNCHRONOUS);
  EXPECT_EQ(readResult, S_OK);
}

TEST_F(HostTest, EditRecordsReportChangedTextAndSelection) {
  auto sink = ComPtr<EditSink>::Adopt(new EditSink);
  DWORD cookie = 0;
  ASSERT_EQ(context()->AdviseSink(IID_ITfTextEditSink, static_cast<ITfTextEditSink*>(sink.Get()), &cookie), S_OK);

  context()->AppReplaceSelection(u"s");  // typed at the caret
  ASSERT_EQ(sink->calls.size(), 1u);
  EXPECT_TRUE(sink->calls[0].selectionChanged);
  // One character typed at 11 makes the changed text 11..12, in positions of the text after the
  // edit.
  EXPECT_EQ(sink->calls[0].ranges, (std::vector<std::pair<long, long>>{{11, 12}}));

  context()->AppMoveCaret(3);  // a pure caret move
  ASSERT_EQ(sink->calls.size(), 2u);
  EXPECT_TRUE(sink->calls[1].selectionChanged);
  EXPECT_TRUE(sink->calls[1].ranges.empty());

  // Two edits in one session give one notification covering both.
  InSession([&](TfEditCookie ec) {
    auto a = HostRange::Create(context(), 0, 1);
    a->SetText(ec, 0, L"J", 1);
    auto b = HostRange::Create(context(), 6, 11);
    b->SetText(ec, 0, L"there", 5);
  });
  ASSERT_EQ(sink->calls.size(), 3u);
  // The caret at 3 lies past the first edit, which keeps the length, and before the second, so
  // neither moves it.
  EXPECT_FALSE(sink->calls[2].selectionChanged);
  // One range spans both edits, from the start of 0..1 to the end of 6..11, including the
  // unchanged text between them.
  EXPECT_EQ(sink->calls[2].ranges, (std::vector<std::pair<long, long>>{{0, 11}}));
  EXPECT_EQ(context()->text(), u"Jello theres");

  // A read-only session changes nothing and notifies nobody.
  HRESULT result = E_FAIL;
  RequestSession(context(), TF_ES_SYNC | TF_ES_READ, [](TfEditCookie) { return S_OK; }, &result);
  EXPECT_EQ(sink->calls.size(), 3u);

  ASSERT_EQ(context()->UnadviseSink(cookie), S_OK);
  context()->AppReplaceSelection(u"x");
  EXPECT_EQ(sink->calls.size(), 3u);
}

TEST_F(HostTest, InputScopePropertyAnswersTheConfiguredScopes) {
  auto scopesSeen = [&]() -> std::vector<InputScope> {
    // The placeholder marks an answer that was not obtained. Without it, an ASSERT that leaves the
    // session early would look like an empty list of scopes.
    std::vector<InputScope> seen{static_cast<InputScope>(-1)};
    InSession([&](TfEditCookie ec) {
      ComPtr<ITfReadOnlyProperty> property;
      ASSERT_EQ(context()->GetAppProperty(kInputScopeProperty, property.Put()), S_OK);
      ComPtr<ITfRange> start;
      context()->GetStart(ec, start.Put());
      VARIANT value;
      ASSERT_EQ(property->GetValue(ec, start.Get(), &value), S_OK);
      seen.clear();
      if (value.vt != VT_UNKNOWN) return;
      ComPtr<ITfInputScope> scope;
      // Takes its own reference before VariantClear drops the one held by the variant; the other
      // order could destroy the object first.
      value.punkVal->QueryInterface(__uuidof(ITfInputScope), reinterpret_cast<void**>(scope.Put()));
      VariantClear(&value);
      ASSERT_TRUE(scope);
      InputScope* list = nullptr;
      UINT count = 0;
      ASSERT_EQ(scope->GetInputScopes(&list, &count), S_OK);
      seen.assign(list, list + count);
      // The list was allocated for the caller, who must free it after copying.
      CoTaskMemFree(list);
    });
    return seen;
  };
  EXPECT_TRUE(scopesSeen().empty());  // no scope: VT_EMPTY
  context()->SetInputScopes(std::vector<InputScope>{IS_TEXT, IS_PASSWORD});
  EXPECT_EQ(scopesSeen(), (std::vector<InputScope>{IS_TEXT, IS_PASSWORD}));
}

// A key sink that claims the keys it is told to and withholds some of them.
class KeySink final : public ComObject<ITfKeyEventSink> {
 public:
  STDMETHODIMP OnSetFocus(WINBOOL) override { return S_OK; }
  STDMETHODIMP OnTestKeyDown(ITfContext*, WPARAM vk, LPARAM, WINBOOL* eaten) override {
    // Log letters: T for a test of a key going down, D for the key down, t and u for the same two
    // on the way up.
    log += "T" + Name(vk);
    *eaten = claim.find(static_cast<char>(vk)) != std::string::npos;
    return S_OK;
  }
  STDMETHODIMP OnKeyDown(ITfContext*, WPARAM vk, LPARAM, WINBOOL* eaten) override {
    log += "D" + Name(vk);
    // Notes the Shift state as the text service would read it during the call, one character per
    // key down.
    shiftSeen += (GetKeyState(VK_SHIFT) & 0x8000) ? "S" : "-";
    *eaten = withhold.find(static_cast<char>(vk)) != std::string::npos;
    return S_OK;
  }
  STDMETHODIMP OnTestKeyUp(ITfContext*, WPARAM vk, LPARAM, WINBOOL* eaten) override {
    log += "t" + Name(vk);
    *eaten = FALSE;
    return S_OK;
  }
  STDMETHODIMP OnKeyUp(ITfContext*, WPARAM vk, LPARAM, WINBOOL* eaten) override {
    log += "u" + Name(vk);
    *eaten = FALSE;
    return S_OK;
  }
  STDMETHODIMP OnPreservedKey(ITfContext*, REFGUID, WINBOOL* eaten) override {
    *eaten = FALSE;
    return S_OK;
  }
  // Space is shown as an underscore to keep the log readable. Letter keys have their capital
  // letter as key code, so a typed "a" is logged as A.
  static std::string Name(WPARAM vk) { return vk == VK_SPACE ? "_" : std::string(1, static_cast<char>(vk)); }

  // claim and withhold list key codes as characters: claim decides the answer to the test call,
  // withhold the answer to the key itself.
  std::string claim, withhold, log, shiftSeen;

};

class DriverTest : public HostTest {
 protected:
  DriverTest() {
    context()->AppReset(u"");
    sink_ = ComPtr<KeySink>::Adopt(new KeySink);
    // The thread manager refuses a client id other than the environment's, so this value must
    // match it.
    host_.threadMgr()->AdviseKeyEventSink(0x7E51, sink_.Get(), TRUE);
    sink_->claim = "B ";  // claims B and Space; withholds B only
    sink_->withhold = "B";
  }
  ComPtr<KeySink> sink_;
};

TEST_F(DriverTest, BothCallPatternsAndWithheldKeys) {
  struct Case {
    KeyCallPattern pattern;
    std::string log;
  };
  // With ClaimedOnly, A gets its test calls but no D, because the sink did not claim it, and no u
  // appears since key-up tests answer FALSE. With EveryKey, all four calls come for each of the
  // three keys.
  const Case cases[] = {
      {KeyCallPattern::ClaimedOnly, "TAtATBDBtBT_D_t_"},
      {KeyCallPattern::EveryKey, "TADAtAuATBDBtBuBT_D_t_u_"},
  };
  for (const Case& c : cases) {
    context()->AppReset(u"");
    sink_->log.clear();
    host_.keyboard().SetPattern(c.pattern);
    host_.keyboard().Type(u"ab ");
    EXPECT_EQ(sink_->log, c.log);
    EXPECT_EQ(context()->text(), u"a ");  // b was withheld, the claimed space was not
  }
}

TEST_F(DriverTest, ModifiersAreSeenThroughKeyState) {
  // The sink claims neither A nor the key for "!", so ClaimedOnly would not bring their key downs
  // here and shiftSeen would stay empty.
  host_.keyboard().SetPattern(KeyCallPattern::EveryKey);
  host_.keyboard().Type(u"aA!");
  EXPECT_EQ(sink_->shiftSeen, "-SS");
  EXPECT_EQ(context()->text(), u"aA!");
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // released after the key
}

TEST_F(DriverTest, ApplicationKeysAndALaggingApplication) {
  host_.keyboard().Type(u"cat");
  host_.keyboard().Press(VK_BACK);
  // Backspace leaves "ca" and Left puts the caret at 1, so the next letter lands between the two.
  host_.keyboard().Press(VK_LEFT);
  host_.keyboard().Type(u"r");
  EXPECT_EQ(context()->text(), u"cra");
  host_.keyboard().SetClipboardText(u"zy");
  host_.keyboard().Press('V', {.control = true});
  EXPECT_EQ(context()->text(), u"crzya");
  host_.keyboard().Press('Z', {.control = true});  // a shortcut types nothing here
  EXPECT_EQ(context()->text(), u"crzya");

  context()->AppReset(u"");
  // The application stays two keys behind: after three keys it has handled the first, and CatchUp
  // delivers the rest.
  host_.keyboard().SetApplicationLag(2);
  host_.keyboard().Type(u"dog");
  EXPECT_EQ(context()->text(), u"d");
  host_.keyboard().CatchUp();
  EXPECT_EQ(context()->text(), u"dog");
}

TEST_F(HostTest, InjectedFaultsFailWithoutChangingAnythingAndRepeatPerSeed) {
  // A rate of 1.0 makes the named call fail on each use, while calls not named go on working.
  host_.faults().Configure(7, 1.0, {"ITfRange::SetText"});
  InSession([&](TfEditCookie ec) {
    auto caret = Selection(ec);
    EXPECT_EQ(caret->SetText(ec, 0, L"x", 1), E_FAIL);
    EXPECT_EQ(ReadText(caret.Get(), ec), u"");  // other calls still work
  });
  EXPECT_EQ(context()->text(), u"hello world");

  auto pattern = [&](std::uint32_t seed) {
    host_.faults().Configure(seed, 0.5);
    std::string seen;
    for (int i = 0; i < 32; ++i) seen += host_.faults().ShouldFail("any") ? '1' : '0';
    return seen;
  };
  EXPECT_EQ(pattern(42), pattern(42));
  EXPECT_NE(pattern(42), pattern(43));
  // Both outcomes must occur in the 32 draws; otherwise a constant string would pass the repeat
  // check above.
  EXPECT_NE(pattern(42).find('1'), std::string::npos);
  EXPECT_NE(pattern(42).find('0'), std::string::npos);
}

// A global because a hook procedure is a plain function with no place for a context pointer.
int mouseDowns = 0;
LRESULT CALLBACK CountButtonDowns(int code, WPARAM message, LPARAM info) {
  // Other hook codes report messages that were looked at but not removed; counting those could
  // count one click twice.
  if (code == HC_ACTION && message == WM_LBUTTONDOWN) ++mouseDowns;
  return CallNextHookEx(nullptr, code, message, info);
}

TEST(HostWindow, DocumentClicksArriveAsMouseInputAndMoveTheCaret) {
  // The default options create a window, unlike those of HostTest, since clicks need a real one.
  FakeHost host;
  ASSERT_NE(host.window(), nullptr) << "needs a display (xvfb-run)";
  host.context()->AppReset(u"hello world");
  // Hooks this thread alone, with a procedure inside this process, so no module handle is needed.
  HHOOK hook = SetWindowsHookExW(WH_MOUSE, CountButtonDowns, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  mouseDowns = 0;
  host.ClickDocument(5);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(mouseDowns, 1);
  EXPECT_EQ(host.context()->caret(), 5);
  // The view answers the window and an extent inside it.
  RECT window{};
  GetWindowRect(host.window(), &window);
  const RECT extent = host.context()->ExtentFor(5, 5);
  // Strict comparisons: the extent must lie inside the window, not on its edge.
  EXPECT_TRUE(extent.left > window.left && extent.left < window.right);
  EXPECT_TRUE(extent.top > window.top && extent.bottom < window.bottom);
}

}  // namespace
}  // namespace tesselin::tsfhost
