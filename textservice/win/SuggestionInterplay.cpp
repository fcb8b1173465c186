// Clicks on the suggestion strip, and the watch over the document's window:
// the strip follows the window when it moves, hides when it loses
// activation, and hides on a click into the document until the next
// character key.
#include <windows.h>
#include <commctrl.h>

#include "common/win/ComBoundary.h"
#include "common/win/SettingsReader.h"
#include "engine/LanguageChooser.h"
#include "textservice/Brake.h"
#include "textservice/SuggestionChoice.h"
#include "textservice/win/Module.h"
#include "textservice/win/RangeEdits.h"
#include "textservice/win/TextService.h"
#include "textservice/win/WindowWatch.h"

namespace tesselin {
namespace {

// Posted by the window-procedure hook to the relay window, so that the
// refresh runs on the text service's own thread.
constexpr UINT kRelayRefreshMessage = WM_APP + 0x38;

}  // namespace

bool TextService::AcceptCandidate(int index, wchar_t ch) {
  if (!context_ || !shown_.wordRange) return false;
  // Copies: the run's callbacks refresh and replace the shown decision.
  const Decision shown = shown_.decision;
  const ComRef<ITfRange> shownRange = shown_.wordRange;
  const CorrectionEngine& engine = EngineFor(lastLanguage_);
  const std::optional<CandidateChoice> choice =
      ChooseCandidate(shown, index, words_.kept.Holds(shown.word),
                      [&engine](std::u16string_view word) { return engine.IsUnknownWord(word); });
  if (!choice) return false;

  const std::u16string target = choice->chosen + static_cast<char16_t>(ch);
  auto run = std::make_shared<StepwiseReplacement>();
  run->context = context_;
  run->target = target;
  run->plan = [word = shown.word, shownRange](TfEditCookie ec, StepwiseReplacement& r) {
    r.range = FindBeforeCaret(ec, r.context.Get(), word);
    if (!r.range) r.range = shownRange;
  };
  run->onDone = [this, word = shown.word, target, asCorrection = choice->asCorrection,
                 learnOnKeep = choice->learnOnKeep](TfEditCookie, StepwiseReplacement&, bool ok) {
    if (!ok) return;
    if (asCorrection) lastCorrection_ = {true, word, target, 0, learnOnKeep};
    RecordRecentWord(recentWords_, target);
  };
  const bool result = StartRun(run, OwedKey{});
  if (result && choice->learnIt) Learn(shown.word, false);
  return result;
}

void TextService::AcceptShown(int index) {
  CallAtBoundary(
      [&] {
        // A click is a call of its own; its synchronous sessions nest in it.
        LanguageStateReadScope settingsRead;
        // Braked, a click on a strip still up applies nothing.
        if (BrakeEngaged()) {
          HideSuggestion();
          return;
        }
        if (!AcceptCandidate(index, L' ') && shown_.decision.word.empty()) HideSuggestion();
      },
      [this] { HideSuggestion(); });
}

void TextService::HideSuggestionAsync() {
  if (window_) window_->HideAsync();
}

// Window watch.

void TextService::WatchWindow(HWND window) {
  if (!window || window == watch_.watchedWindow) return;
  UnwatchWindow();
  watch_.lastRect.Forget();
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread == 0) return;
  HookMaps& maps = HookMaps::Instance();
  {
    std::lock_guard lock(maps.Mutex());
    maps.Set(HookKind::Mouse, thread, this);
    watch_.mouseHook = UniqueHook(SetWindowsHookExW(WH_MOUSE, MouseHook, ServerModule(), thread));
    if (watch_.mouseHook) {
      watch_.mouseHookThread = thread;
    } else {
      maps.Erase(HookKind::Mouse, thread, this);
    }
  }
  if (thread == GetCurrentThreadId()) {
    if (SetWindowSubclass(window, SubclassProcedure, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(this))) {
      watch_.watchedWindow = window;
      watch_.subclassed = true;
    }
    return;
  }
  if (!watch_.relay) {
    // A message-only window of a system class, so that nothing stays
    // registered under this module.
    watch_.relay = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr);
    if (watch_.relay && !SetWindowSubclass(watch_.relay, RelayProcedure,
                                           reinterpret_cast<UINT_PTR>(this),
                                           reinterpret_cast<DWORD_PTR>(this))) {
      DestroyWindow(watch_.relay);
      watch_.relay = nullptr;
    }
  }
  std::lock_guard lock(maps.Mutex());
  maps.Set(HookKind::WindowProcedure, thread, this);
  watch_.wndHook =
      UniqueHook(SetWindowsHookExW(WH_CALLWNDPROC, WindowProcedureHook, ServerModule(), thread));
  if (watch_.wndHook) {
    watch_.watchedWindow = window;
    watch_.subclassed = false;
    watch_.wndHookThread = thread;
  } else {
    maps.Erase(HookKind::WindowProcedure, thread, this);
  }
}

void TextService::UnwatchWindow() {
  HookMaps& maps = HookMaps::Instance();
  {
    // Under the mutex, so that a hook running on another thread has finished
    // with this object before its entry goes.
    std::lock_guard lock(maps.Mutex());
    if (watch_.mouseHook) {
      watch_.mouseHook.Reset();
      maps.Erase(HookKind::Mouse, watch_.mouseHookThread, this);
    }
    watch_.mouseHookThread = 0;
    if (watch_.watchedWindow && !watch_.subclassed && watch_.wndHook) {
      watch_.wndHook.Reset();
      maps.Erase(HookKind::WindowProcedure, watch_.wndHookThread, this);
    }
    watch_.wndHookThread = 0;
  }
  if (watch_.watchedWindow && watch_.subclassed) {
    RemoveWindowSubclass(watch_.watchedWindow, SubclassProcedure,
                         reinterpret_cast<UINT_PTR>(this));
  }
  watch_.watchedWindow = nullptr;
  watch_.subclassed = false;
  if (watch_.relay) {
    // Refreshes still posted to it go with it.
    RemoveWindowSubclass(watch_.relay, RelayProcedure, reinterpret_cast<UINT_PTR>(this));
    DestroyWindow(watch_.relay);
    watch_.relay = nullptr;
  }
}

bool TextService::WindowRectChanged(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  return watch_.lastRect.Changed({rect.left, rect.top, rect.right, rect.bottom});
}

void TextService::DocumentClicked(HWND target) {
  if (window_) {
    const HWND strip = window_->WindowHandle();
    if (strip && target && (target == strip || GetAncestor(target, GA_ROOT) == strip)) return;
  }
  keys_.typing = false;
  keys_.clickedSinceTyping = true;
  keys_.lettersTyped = 0;
  HideSuggestionAsync();
}

LRESULT CALLBACK TextService::MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam && IsButtonDownMessage(static_cast<uint32_t>(wParam))) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    HookMaps& maps = HookMaps::Instance();
    // The lookup and the few atomic writes happen under the mutex: the
    // owner cannot go away meanwhile.
    std::lock_guard lock(maps.Mutex());
    if (TextService* service = maps.Find(HookKind::Mouse, GetCurrentThreadId())) {
      service->DocumentClicked(info->hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TextService::WindowProcedureHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    const bool deactivated = call->message == WM_ACTIVATE && LOWORD(call->wParam) == WA_INACTIVE;
    if (deactivated || call->message == WM_WINDOWPOSCHANGED) {
      HookMaps& maps = HookMaps::Instance();
      std::lock_guard lock(maps.Mutex());
      TextService* service = maps.Find(HookKind::WindowProcedure, GetCurrentThreadId());
      if (service && call->hwnd == service->watch_.watchedWindow) {
        // This thread is not the text service's, whose engines and document
        // belong to that thread: the refresh is posted there.
        if (deactivated) {
          service->HideSuggestionAsync();
        } else if (service->WindowRectChanged(call->hwnd)) {
          if (!service->watch_.relay ||
              !PostMessageW(service->watch_.relay, kRelayRefreshMessage, 0, 0)) {
            service->HideSuggestionAsync();
          }
        }
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TextService::SubclassProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  auto* service = reinterpret_cast<TextService*>(data);
  // The application's window goes on regardless of what happens here.
  CallAtBoundary([&] {
    switch (message) {
      case WM_WINDOWPOSCHANGED:
        if (service->WindowRectChanged(window)) service->RequestOverlayRefresh();
        break;
      case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) service->HideSuggestionAsync();
        break;
      case WM_NCDESTROY:
        RemoveWindowSubclass(window, SubclassProcedure, id);
        if (service->watch_.watchedWindow == window) {
          service->watch_.watchedWindow = nullptr;
          service->watch_.subclassed = false;
        }
        break;
      default:
        break;
    }
  });
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK TextService::RelayProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  auto* service = reinterpret_cast<TextService*>(data);
  if (message == kRelayRefreshMessage) {
    CallAtBoundary([service] { service->RequestOverlayRefresh(); });
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, RelayProcedure, id);
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace tesselin
