// The strip and the document's window together, with the real text service
// in the fake host: clicks on cells apply them, clicks into the document hide
// the strip until the next character, the strip follows the window and hides
// when the window loses activation.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "candidatewindow/CandidateWindow.h"
#include "tests/support/StripWindows.h"
#include "textservice/tests/ScenarioSupport.h"

namespace tesselin {
namespace {

using scenario::HostKind;
using tsfhost::FakeHost;
using tsfhost::KeyCallPattern;
using tsfhost::LockPolicy;

using testsupport::StripCellCentre;
using testsupport::VisibleStrip;

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

class Interplay : public testing::TestWithParam<HostKind> {
 protected:
  void SetUp() override {
    scenario::PrepareUserState();
    host = scenario::StartHost(GetParam());
    ASSERT_TRUE(host);
    ASSERT_NE(host->window(), nullptr);
    // The pointer away from the document and the strip.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  void TearDown() override {
    if (host) host->UnloadTextService();
  }

  void Type(std::u16string_view text) {
    host->keyboard().Type(text);
    Settle();
  }
  // Deferred sessions and asynchronous hides run.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      host->Pump();
      Sleep(5);
    }
  }
  void ClickCell(HWND strip, int cell) {
    FakeHost::Click(strip, StripCellCentre(strip, cell));
    Settle();
  }
  const std::u16string& Text() const { return host->context()->text(); }

  std::unique_ptr<FakeHost> host;
};

TEST_P(Interplay, ClickingTheSuggestionASpaceWouldApplyLeavesACorrectionToTakeBack) {
  Type(u"I saw teh");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);
  ClickCell(strip, 1);
  EXPECT_EQ(Text(), u"I saw the ");
  EXPECT_EQ(host->context()->caret(), 10);
  host->keyboard().Press(VK_BACK);
  Settle();
  EXPECT_EQ(Text(), u"I saw teh");
  // Kept by the take-back: finishing it leaves it.
  Type(u" ");
  EXPECT_EQ(Text(), u"I saw teh ");
}

TEST_P(Interplay, ClickingTheAlternativeIsNoCorrectionToTakeBack) {
  Type(u"I saw teh");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);
  const std::u16string before = Text();
  ClickCell(strip, 2);
  ASSERT_NE(Text(), before) << "no alternative to click";
  ASSERT_EQ(Text().back(), u' ');
  const std::u16string chosen = Text();
  // Backspace deletes the space like any other character.
  host->keyboard().Press(VK_BACK);
  Settle();
  EXPECT_EQ(Text(), chosen.substr(0, chosen.size() - 1));
}

TEST_P(Interplay, ClickingTheTypedUnknownWordKeepsItAndCountsOneKeep) {
  Type(u"qwzx");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);
  ClickCell(strip, 0);
  EXPECT_EQ(Text(), u"qwzx ");
  EXPECT_EQ(scenario::LearnedFileLines(1), (std::vector<std::string>{"qwzx"}));
}

TEST_P(Interplay, ClickingTheTypedWordASpaceWouldCorrectKeepsIt) {
  Type(u"I saw teh");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);
  ClickCell(strip, 0);
  EXPECT_EQ(Text(), u"I saw teh ");
  EXPECT_EQ(scenario::LearnedFileLines(1), (std::vector<std::string>{"teh"}));
}

TEST_P(Interplay, AClickOnTheStripIsNoDocumentClick) {
  // An unknown word shows an empty suggestion cell: clicking it applies
  // nothing, and the strip stays, since the click was not in the document.
  Type(u"I saw qwzx");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);
  ClickCell(strip, 1);
  EXPECT_EQ(Text(), u"I saw qwzx");
  EXPECT_EQ(VisibleStrip(), strip);
}

TEST_P(Interplay, ADocumentClickHidesTheStripUntilTheNextCharacterKey) {
  Type(u"I saw teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  host->ClickDocument(static_cast<long>(Text().size()));
  Settle();
  EXPECT_EQ(VisibleStrip(), nullptr);
  // A layout change or a caret move back to the word does not bring it back.
  host->context()->NotifyLayoutChange();
  host->keyboard().Press(VK_LEFT);
  host->keyboard().Press(VK_RIGHT);
  Settle();
  EXPECT_EQ(VisibleStrip(), nullptr);
  Type(u"n");
  EXPECT_EQ(Text(), u"I saw tehn");
  EXPECT_NE(VisibleStrip(), nullptr);
}

TEST_P(Interplay, AViewWindowWithoutARootAncestorIsWatchedItself) {
  // The desktop window has no root ancestor: the watch takes the window
  // itself, and the window watched before is watched no more.
  ASSERT_EQ(GetAncestor(GetDesktopWindow(), GA_ROOT), nullptr);
  Type(u"I saw teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  host->context()->SetWindow(GetDesktopWindow());
  Type(u" teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  SendMessageW(host->window(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  Settle();
  EXPECT_NE(VisibleStrip(), nullptr);
  host->context()->SetWindow(host->window());
}

INSTANTIATE_TEST_SUITE_P(BothDocumentKinds, Interplay,
                         testing::Values(HostKind{LockPolicy::GrantSync, KeyCallPattern::ClaimedOnly},
                                         HostKind{LockPolicy::RefuseSync, KeyCallPattern::ClaimedOnly}),
                         [](const auto& info) { return scenario::HostKindName(info.param); });

// Counts the position changes the document's window receives, so that a
// test knows the message it sent really arrived.
LRESULT CALLBACK CountPositionChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
  if (message == WM_WINDOWPOSCHANGED) ++*reinterpret_cast<int*>(data);
  return DefSubclassProc(window, message, wParam, lParam);
}

class WindowWatch : public Interplay {};

TEST_P(WindowWatch, TheStripFollowsAMovedWindowAndAnUnchangedRectangleDoesNothing) {
  HWND window = host->window();
  int positionChanges = 0;
  ASSERT_TRUE(SetWindowSubclass(window, CountPositionChanges, 1,
                                reinterpret_cast<DWORD_PTR>(&positionChanges)));
  Type(u"I saw teh");
  HWND strip = VisibleStrip();
  ASSERT_NE(strip, nullptr);

  const RECT before = WindowRect(window);
  const RECT stripBefore = WindowRect(strip);
  SetWindowPos(window, nullptr, before.left + 40, before.top + 30, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  ASSERT_GT(positionChanges, 0);
  const RECT stripMoved = WindowRect(strip);
  EXPECT_EQ(stripMoved.left - stripBefore.left, 40);
  EXPECT_EQ(stripMoved.top - stripBefore.top, 30);
  EXPECT_TRUE(IsWindowVisible(strip));

  // A position change with the same rectangle asks for no refresh.
  const uint64_t sessions = host->context()->stats().sessionsRun;
  const int changesBefore = positionChanges;
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Settle();
  ASSERT_GT(positionChanges, changesBefore);
  EXPECT_EQ(host->context()->stats().sessionsRun, sessions);
  EXPECT_EQ(WindowRect(strip).left, stripMoved.left);

  RemoveWindowSubclass(window, CountPositionChanges, 1);
}

TEST_P(WindowWatch, DeactivationHidesTheStripAndActivationDoesNot) {
  HWND window = host->window();
  Type(u"I saw teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  Settle();
  EXPECT_NE(VisibleStrip(), nullptr);
  SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  Settle();
  EXPECT_EQ(VisibleStrip(), nullptr);
}

// An ordinary top-level window class (a static control would let clicks through).
const wchar_t* PlainWindowClass() {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"TesselinInterplayTestWindow";
    return RegisterClassW(&wc);
  }();
  return atom ? L"TesselinInterplayTestWindow" : L"STATIC";
}

// A document whose view window belongs to another thread of the process:
// the watch hooks that thread instead of subclassing.
class ForeignWindowThread {
 public:
  ForeignWindowThread() {
    thread_ = std::thread([this] {
      window_ = CreateWindowExW(0, PlainWindowClass(), L"foreign", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200,
                                200, 500, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      threadId_ = GetCurrentThreadId();
      ready_ = true;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      if (window_) DestroyWindow(window_);
    });
    while (!ready_) Sleep(1);
  }
  ~ForeignWindowThread() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<bool> ready_{false};
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
};

// What happens to the foreign window, from the test's thread; the messages
// it causes arrive on the window's own thread.
enum class ForeignEvent { Activated, Deactivated, Moved, Clicked };

TEST_P(WindowWatch, AWindowOfAnotherThreadIsWatchedThroughHooks) {
  ForeignWindowThread foreign;
  ASSERT_NE(foreign.window(), nullptr);
  host->context()->SetWindow(foreign.window());
  const struct {
    const char* name;
    ForeignEvent event;
    bool stripStays;
  } cases[] = {
      {"activation", ForeignEvent::Activated, true},
      {"deactivation", ForeignEvent::Deactivated, false},
      {"a move: the strip follows", ForeignEvent::Moved, true},
      {"a click into it", ForeignEvent::Clicked, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Type(u"teh");
    HWND strip = VisibleStrip();
    ASSERT_NE(strip, nullptr);
    const RECT rect = WindowRect(foreign.window());
    const RECT stripBefore = WindowRect(strip);
    switch (c.event) {
      case ForeignEvent::Activated:
        SendMessageW(foreign.window(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        break;
      case ForeignEvent::Deactivated:
        SendMessageW(foreign.window(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        break;
      case ForeignEvent::Moved:
        SetWindowPos(foreign.window(), nullptr, rect.left + 20, rect.top + 10, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      case ForeignEvent::Clicked:
        FakeHost::Click(foreign.window(), POINT{250, 200});
        break;
    }
    Settle();
    EXPECT_EQ(VisibleStrip() != nullptr, c.stripStays);
    if (c.event == ForeignEvent::Moved) {
      EXPECT_EQ(WindowRect(strip).left - stripBefore.left, 20);
      EXPECT_EQ(WindowRect(strip).top - stripBefore.top, 10);
    }
    Type(u" ");
  }
  host->context()->SetWindow(host->window());
}

TEST_P(WindowWatch, TheWatchMovesToTheWindowOfTheLatestRefresh) {
  HWND first = host->window();
  HWND second = CreateWindowExW(0, PlainWindowClass(), L"second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                                300, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(second, nullptr);
  Type(u"I saw teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  host->context()->SetWindow(second);
  Type(u" teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  // The first window is watched no more.
  SendMessageW(first, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  Settle();
  EXPECT_NE(VisibleStrip(), nullptr);
  SendMessageW(second, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  Settle();
  EXPECT_EQ(VisibleStrip(), nullptr);
  host->context()->SetWindow(first);
  DestroyWindow(second);
}

TEST_P(WindowWatch, NothingOfTheWatchOutlivesTheUnloadedService) {
  HWND window = host->window();
  Type(u"I saw teh");
  ASSERT_NE(VisibleStrip(), nullptr);
  host->UnloadTextService();
  EXPECT_EQ(host->canUnloadAnswer(), S_OK);
  EXPECT_EQ(GetModuleHandleW(L"TesselinTIP.dll"), nullptr) << "the library stayed loaded";
  // Messages and clicks that the watch would see now reach freed code if a
  // subclass or hook was left behind.
  const RECT rect = WindowRect(window);
  SetWindowPos(window, nullptr, rect.left + 10, rect.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  FakeHost::Click(window, POINT{40, 40});
  EXPECT_TRUE(IsWindow(window));
  host.reset();
}

INSTANTIATE_TEST_SUITE_P(SyncDocument, WindowWatch,
                         testing::Values(HostKind{LockPolicy::GrantSync, KeyCallPattern::ClaimedOnly}),
                         [](const auto& info) { return scenario::HostKindName(info.param); });

}  // namespace
}  // namespace tesselin
