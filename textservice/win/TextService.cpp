// The text service's identity, activation, focus tracking and key sink.
#include "textservice/win/TextService.h"

#include "common/win/ComBoundary.h"
#include "common/win/SettingsReader.h"
#include "textservice/Brake.h"
#include "textservice/win/CallbackEditSession.h"
#include "textservice/win/Module.h"

namespace tesselin {

// Members are built in the order the class declares them, which puts the two engines before
// chooser_, which takes pointers to their lexicons, and keys_ and keyboard_ before keyHandler_.
// Keep that order when moving declarations. The reference count starts at 1, so the creator
// already holds a reference.
TextService::TextService()
    : chooser_(&english_.MainLexicon(), &german_.MainLexicon()),
      keyHandler_(keys_, keyboard_, *this),
      window_(CreateSuggestionView()) {
  ServerLock();
  // The handler holds a plain pointer to this object, not a counted reference; the destructor
  // destroys the window along with the object.
  if (window_) window_->SetClickHandler([this](int index) { AcceptShown(index); });
}

TextService::~TextService() {
  // Comes first because the hooks and window subclasses hold raw pointers to this object and must
  // be gone before its members are.
  UnwatchWindow();
  ServerUnlock();
  threadMgr_.Reset();
  window_.reset();
}

STDMETHODIMP TextService::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The class inherits IUnknown through several bases, so a request for it has to be answered
  // through one fixed base: COM compares these pointers to tell whether two interfaces belong to
  // the same object.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITfTextInputProcessor) ||
      IsEqualIID(iid, __uuidof(ITfTextInputProcessorEx))) {
    *out = static_cast<ITfTextInputProcessorEx*>(this);
  } else if (IsEqualIID(iid, IID_ITfThreadMgrEventSink)) {
    *out = static_cast<ITfThreadMgrEventSink*>(this);
  } else if (IsEqualIID(iid, IID_ITfTextEditSink)) {
    *out = static_cast<ITfTextEditSink*>(this);
  } else if (IsEqualIID(iid, __uuidof(ITfTextLayoutSink))) {
    *out = static_cast<ITfTextLayoutSink*>(this);
  } else if (IsEqualIID(iid, IID_ITfKeyEventSink)) {
    *out = static_cast<ITfKeyEventSink*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) TextService::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) TextService::Release() {
  // The count is kept in a local because no member may be read once the object has deleted itself.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP TextService::Activate(ITfThreadMgr* threadMgr, TfClientId clientId) {
  return ActivateEx(threadMgr, clientId, 0);
}

STDMETHODIMP TextService::ActivateEx(ITfThreadMgr* threadMgr, TfClientId clientId, DWORD) {
  if (!threadMgr) return E_INVALIDARG;
  CallAtBoundary([&] {
    threadMgr_ = HoldRef(threadMgr);
    clientId_ = clientId;
    // Each sink is set up on its own. One that fails leaves its cookie or flag unset, and
    // Deactivate then skips it.
    if (auto source = threadMgr_.As<ITfSource>()) {
      DWORD cookie = TF_INVALID_COOKIE;
      if (SUCCEEDED(source->AdviseSink(IID_ITfThreadMgrEventSink,
                                       static_cast<ITfThreadMgrEventSink*>(this), &cookie))) {
        threadMgrSinkCookie_ = cookie;
      }
    }
    if (auto keystrokes = threadMgr_.As<ITfKeystrokeMgr>()) {
      keySinkAdvised_ = SUCCEEDED(
          keystrokes->AdviseKeyEventSink(clientId_, static_cast<ITfKeyEventSink*>(this), TRUE));
    }
    // The event sink reports only later focus changes, so the document that already has the focus
    // is taken up here. Without this, context_ would stay null and keys typed there would be
    // passed through until the focus moved.
    ComRef<ITfDocumentMgr> focused;
    if (SUCCEEDED(threadMgr_->GetFocus(focused.Put())) && focused) {
      OnSetFocus(focused.Get(), nullptr);
    }
  });
  // Activation never fails once a thread manager is given: what could not be
  // set up simply never calls.
  return S_OK;
}

STDMETHODIMP TextService::Deactivate() {
  // The order matters: the context's sinks are removed while context_ still points to their
  // source, and the thread manager goes last because the key sink and the event sink are unadvised
  // through it. Owed keys are dropped, not settled.
  return CallAtBoundary([&] {
    UnwatchWindow();
    HideSuggestion();
    ClearShown();
    ClearLastCorrection();
    words_.StartOver();
    owedKeys_.clear();
    if (keySinkAdvised_ && threadMgr_) {
      if (auto keystrokes = threadMgr_.As<ITfKeystrokeMgr>()) {
        keystrokes->UnadviseKeyEventSink(clientId_);
      }
    }
    keySinkAdvised_ = false;
    UnadviseContextSinks();
    context_.Reset();
    if (threadMgr_ && threadMgrSinkCookie_ != TF_INVALID_COOKIE) {
      if (auto source = threadMgr_.As<ITfSource>()) source->UnadviseSink(threadMgrSinkCookie_);
    }
    threadMgrSinkCookie_ = TF_INVALID_COOKIE;
    threadMgr_.Reset();
    clientId_ = 0;
  });
}

STDMETHODIMP TextService::OnSetFocus(ITfDocumentMgr* focused, ITfDocumentMgr*) {
  return CallAtBoundary([&] {
    ComRef<ITfContext> top;
    // With no focused document, or when GetTop fails, top stays null, and FocusOn then leaves the
    // service without a context.
    if (focused && FAILED(focused->GetTop(top.Put()))) top.Reset();
    // Focus coming back to the same context keeps the shown decision and the typing state.
    if (top.Get() == context_.Get()) return;
    FocusOn(std::move(top));
  });
}

void TextService::FocusOn(ComRef<ITfContext> top) {
  ClearShown();
  words_.StartOver();
  keys_.ForgetTyping();

  // The cookies belong to the old context, so they are given back before context_ is replaced.
  // Owed keys stay queued, since each entry names its own context.
  UnadviseContextSinks();
  context_ = std::move(top);
  AdviseContextSinks();
  HideSuggestion();
}

void TextService::AdviseContextSinks() {
  if (!context_) return;
  auto source = context_.As<ITfSource>();
  if (!source) return;
  DWORD cookie = TF_INVALID_COOKIE;
  if (SUCCEEDED(source->AdviseSink(IID_ITfTextEditSink, static_cast<ITfTextEditSink*>(this),
                                   &cookie))) {
    textEditSinkCookie_ = cookie;
  }
  // Reset so that a failed second call cannot leave the first sink's cookie in layoutSinkCookie_.
  cookie = TF_INVALID_COOKIE;
  if (SUCCEEDED(source->AdviseSink(__uuidof(ITfTextLayoutSink),
                                   static_cast<ITfTextLayoutSink*>(this), &cookie))) {
    layoutSinkCookie_ = cookie;
  }
}

void TextService::UnadviseContextSinks() {
  if (context_) {
    if (auto source = context_.As<ITfSource>()) {
      if (textEditSinkCookie_ != TF_INVALID_COOKIE) source->UnadviseSink(textEditSinkCookie_);
      if (layoutSinkCookie_ != TF_INVALID_COOKIE) source->UnadviseSink(layoutSinkCookie_);
    }
  }
  // Cleared even when nothing could be unadvised, so a repeated call does nothing and no old
  // cookie is used on the next context.
  textEditSinkCookie_ = TF_INVALID_COOKIE;
  layoutSinkCookie_ = TF_INVALID_COOKIE;
}

// Key sink.

STDMETHODIMP TextService::OnTestKeyDown(ITfContext* context, WPARAM key, LPARAM flags,
                                        BOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  return CallAtBoundary([&] {
    // A new keystroke: its calls up to the key-up share one settings copy.
    BeginKeystrokeRead();
    BrakeTimer timer;
    LanguageStateReadScope settingsRead;
    keyboard_.ForgetTestedKey();
    // Returning here leaves eaten FALSE, so the key goes on to the application.
    if (!context_ || context != context_.Get() || BrakeEngaged()) return;
    keyboard_.CaptureForTestKeyDown(static_cast<uint32_t>(key));
    *eaten = keyHandler_.TestKeyDown(static_cast<uint32_t>(key), static_cast<uint64_t>(flags));
  });
}

STDMETHODIMP TextService::OnKeyDown(ITfContext* context, WPARAM key, LPARAM flags, BOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  return CallAtBoundary([&] {
    BrakeTimer timer;
    LanguageStateReadScope settingsRead;
    // Checked before the brake, so a key for another context does not hide the strip.
    if (!context_ || context != context_.Get()) return;
    if (BrakeEngaged()) {
      HideSuggestion();
      return;
    }
    keyboard_.CaptureForKeyDown(static_cast<uint32_t>(key));
    *eaten = keyHandler_.KeyDown(static_cast<uint32_t>(key), static_cast<uint64_t>(flags));
  });
}

STDMETHODIMP TextService::OnTestKeyUp(ITfContext* context, WPARAM key, LPARAM, BOOL* eaten) {
  return KeyUpCall(context, key, eaten, &KeyHandler::TestKeyUp);
}

STDMETHODIMP TextService::OnKeyUp(ITfContext* context, WPARAM key, LPARAM, BOOL* eaten) {
  return KeyUpCall(context, key, eaten, &KeyHandler::KeyUp);
}

// Both key-up calls: a Ctrl tap counts only in our own context while the
// brake is off.
HRESULT TextService::KeyUpCall(ITfContext* context, WPARAM key, BOOL* eaten,
                               bool (KeyHandler::*handle)(uint32_t, bool)) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  return CallAtBoundary([&] {
    // Closes the read begun in OnTestKeyDown. Both key-up calls come through here, so whichever
    // arrives first ends it.
    EndKeystrokeRead();
    LanguageStateReadScope settingsRead;
    // Unlike the key-down calls, a foreign context or the brake does not end the call: the handler
    // still sees the key-up, only with the tap disallowed.
    const bool tapAllowed = context_ && context == context_.Get() && !BrakeEngaged();
    keyboard_.ForgetTestedKey();
    if (IsControlKey(static_cast<uint32_t>(key))) keyboard_.CaptureModifiers();
    *eaten = (keyHandler_.*handle)(static_cast<uint32_t>(key), tapAllowed);
  });
}

STDMETHODIMP TextService::OnPreservedKey(ITfContext*, REFGUID, BOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  return S_OK;
}

TextService::Shown TextService::ShownSummary() const {
  const Decision& d = shown_.decision;
  return {!d.word.empty(), d.replace, d.isCompletion, !d.alternative.empty()};
}

bool TextService::SuggestionVisible() const { return window_ && window_->Visible(); }

void TextService::HideSuggestion() {
  if (window_) window_->Hide();
}

// Layout changes redraw the suggestion at the caret's new place.

STDMETHODIMP TextService::OnLayoutChange(ITfContext* context, TfLayoutCode, ITfContextView*) {
  return CallAtBoundary([&] {
    LanguageStateReadScope settingsRead;
    if (context_ && context == context_.Get()) RequestOverlayRefresh();
  });
}

void TextService::RequestOverlayRefresh() {
  // Braked, a layout change, a window move or a relayed message reads nothing.
  if (BrakeEngaged()) {
    HideSuggestion();
    return;
  }
  if (!context_) return;
  // A refresh is worth a session only while the user types or a strip is up to be moved. After a
  // click into the document typing is false, so once the strip is hidden, window moves ask for
  // nothing. The flag is loaded atomically because the mouse hook may clear it on another thread.
  if (!keys_.typing.load() && !SuggestionVisible()) return;
  ComRef<ITfContext> context = context_;
  // The session's callback holds its own references to the service and the context, so neither can
  // go away under it, even if a focus change replaces context_ meanwhile.
  ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
  auto session = CallbackEditSession::Create([this, keepAlive, context](TfEditCookie ec) {
    RefreshAtCaret(context.Get(), ec);
  });
  if (!session) return;
  HRESULT result = E_FAIL;
  // TF_ES_SYNC runs the session before this call returns or not at all. A refusal is ignored: the
  // strip stays as it is until a later refresh.
  context->RequestEditSession(clientId_, session.Get(), TF_ES_SYNC | TF_ES_READ, &result);
}

}  // namespace tesselin
