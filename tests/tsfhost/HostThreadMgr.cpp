/*
 * Keeps the focus and the registered sinks of the fake host, and passes focus changes and keys on
 * to them. A document manager is created with one context, which serves as both top and base of
 * its stack. Focus records the new document before it notifies the event sinks, and the key entry
 * points then send keys to the key sink with that document's context. A key sink and a focused
 * document must both be set before a key reaches the text service. Framework services the host
 * does not model answer E_NOTIMPL with their outputs cleared.
 */
#include "tests/tsfhost/HostThreadMgr.h"

#include <olectl.h>

#include <algorithm>

namespace tesselin::tsfhost {

// ---- Document manager ------------------------------------------------------------

ComPtr<HostDocumentMgr> HostDocumentMgr::Create(SharedEnvironment env) {
  auto doc = ComPtr<HostDocumentMgr>::Adopt(new HostDocumentMgr(env));
  // env is copied into the manager above and moved only here, at its last use; moving it earlier
  // would leave one of the two without an environment.
  doc->contexts_.push_back(HostContext::Create(std::move(env), doc.Get()));
  return doc;
}

STDMETHODIMP HostDocumentMgr::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (riid != IID_IUnknown && riid != IID_ITfDocumentMgr) return E_NOINTERFACE;
  *out = static_cast<ITfDocumentMgr*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) HostDocumentMgr::Release() {
  ULONG n = refs_.Drop();
  // The count was copied to n first because refs_ is gone once the object is deleted.
  if (n == 0) delete this;
  return n;
}

// The new context goes to the caller, who owns its reference. It is not put on contexts_, so
// GetTop and GetBase still answer the one made in Create.
STDMETHODIMP HostDocumentMgr::CreateContext(TfClientId, DWORD, IUnknown*, ITfContext** out, TfEditCookie* storeCookie) {
  if (!out || !storeCookie) return E_INVALIDARG;
  *out = HostContext::Create(env_, this).Detach();
  *storeCookie = 0;
  return S_OK;
}

// With no way to push or pop, the stack keeps the single context it was created with.
STDMETHODIMP HostDocumentMgr::Push(ITfContext*) { return E_NOTIMPL; }
STDMETHODIMP HostDocumentMgr::Pop(DWORD) { return E_NOTIMPL; }

STDMETHODIMP HostDocumentMgr::GetTop(ITfContext** out) {
  // The fault point stands before the argument check and the write, so a call failed by injection
  // has not touched its output.
  TSFHOST_FAULT(*env_, "ITfDocumentMgr::GetTop");
  if (!out) return E_INVALIDARG;
  *out = context();
  // The pointer in contexts_ is borrowed, so the caller's copy needs its own reference. An empty
  // stack would give null with S_OK.
  if (*out) (*out)->AddRef();
  return S_OK;
}

STDMETHODIMP HostDocumentMgr::GetBase(ITfContext** out) {
  if (!out) return E_INVALIDARG;
  *out = contexts_.empty() ? nullptr : static_cast<ITfContext*>(contexts_.front().Get());
  if (*out) (*out)->AddRef();
  return S_OK;
}

STDMETHODIMP HostDocumentMgr::EnumContexts(IEnumTfContexts** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// ---- Thread manager ----------------------------------------------------------------

ComPtr<HostThreadMgr> HostThreadMgr::Create(SharedEnvironment env) {
  return ComPtr<HostThreadMgr>::Adopt(new HostThreadMgr(std::move(env)));
}

ComPtr<HostDocumentMgr> HostThreadMgr::NewDocument() { return HostDocumentMgr::Create(env_); }

// Notifies even when the document already has the focus, and then passes it as both new and
// previous. A null document clears the focus.
void HostThreadMgr::Focus(HostDocumentMgr* document) {
  // Holds the old document alive until the sinks have seen it, since replacing focus_ may drop its
  // last reference.
  ComPtr<HostDocumentMgr> previous = focus_;
  focus_ = ComPtr<HostDocumentMgr>(document);
  // A sink may release the thread manager during its callback; this reference keeps it alive until
  // the loop ends.
  ComPtr<HostThreadMgr> keep(this);
  // The loop runs over a copy because a sink may advise or unadvise from inside OnSetFocus, which
  // would invalidate iterators of eventSinks_. A sink removed during the loop is therefore still
  // called this once.
  std::vector<EventSink> sinks = eventSinks_;
  for (const EventSink& s : sinks) s.sink->OnSetFocus(document, previous.Get());
}

// nextCookie_ is left alone, so a cookie from before this call matches no later sink and
// UnadviseSink answers CONNECT_E_NOCONNECTION for it.
void HostThreadMgr::ForgetSinks() {
  eventSinks_.clear();
  keySink_.Reset();
}

STDMETHODIMP HostThreadMgr::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The class has three IUnknown bases. COM identity needs one fixed answer for IID_IUnknown, so
  // it goes through ITfThreadMgr.
  if (riid == IID_IUnknown || riid == IID_ITfThreadMgr)
    *out = static_cast<ITfThreadMgr*>(this);
  else if (riid == IID_ITfSource)
    *out = static_cast<ITfSource*>(this);
  else if (riid == IID_ITfKeystrokeMgr)
    *out = static_cast<ITfKeystrokeMgr*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) HostThreadMgr::Release() {
  ULONG n = refs_.Drop();
  if (n == 0) delete this;
  return n;
}

// Starts no text service; it just hands out the environment's client id, which the key sink calls
// below compare against.
STDMETHODIMP HostThreadMgr::Activate(TfClientId* tid) {
  if (!tid) return E_INVALIDARG;
  *tid = env_->clientId;
  return S_OK;
}

STDMETHODIMP HostThreadMgr::Deactivate() { return S_OK; }

STDMETHODIMP HostThreadMgr::CreateDocumentMgr(ITfDocumentMgr** out) {
  if (!out) return E_INVALIDARG;
  *out = NewDocument().Detach();
  return S_OK;
}

STDMETHODIMP HostThreadMgr::EnumDocumentMgrs(IEnumTfDocumentMgrs** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostThreadMgr::GetFocus(ITfDocumentMgr** out) {
  TSFHOST_FAULT(*env_, "ITfThreadMgr::GetFocus");
  if (!out) return E_INVALIDARG;
  *out = focus_.Get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

STDMETHODIMP HostThreadMgr::SetFocus(ITfDocumentMgr* document) {
  // Only the host's own document managers can take the focus.
  auto* doc = static_cast<HostDocumentMgr*>(document);
  // A null pointer stays null through the cast, so this call can also take the focus away.
  Focus(doc);
  return S_OK;
}

STDMETHODIMP HostThreadMgr::AssociateFocus(HWND, ITfDocumentMgr*, ITfDocumentMgr** previous) {
  if (previous) *previous = nullptr;
  return E_NOTIMPL;
}

// Answers TRUE whatever focus_ holds: the thread counts as focused even with no document.
STDMETHODIMP HostThreadMgr::IsThreadFocus(WINBOOL* focus) {
  if (!focus) return E_INVALIDARG;
  *focus = TRUE;
  return S_OK;
}

STDMETHODIMP HostThreadMgr::GetFunctionProvider(REFCLSID, ITfFunctionProvider** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostThreadMgr::EnumFunctionProviders(IEnumTfFunctionProviders** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostThreadMgr::GetGlobalCompartment(ITfCompartmentMgr** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostThreadMgr::AdviseSink(REFIID riid, IUnknown* sink, DWORD* cookie) {
  TSFHOST_FAULT(*env_, "ITfThreadMgr::AdviseSink");
  if (!sink || !cookie) return E_INVALIDARG;
  *cookie = TF_INVALID_COOKIE;
  if (riid != IID_ITfThreadMgrEventSink) return CONNECT_E_CANNOTCONNECT;
  // The sink arrives as a plain IUnknown, so its event interface must be asked for; typed then
  // holds the reference that is stored.
  ComPtr<ITfThreadMgrEventSink> typed;
  if (FAILED(sink->QueryInterface(IID_ITfThreadMgrEventSink, reinterpret_cast<void**>(typed.Put()))))
    return E_NOINTERFACE;
  // The entry and the caller get the same cookie before the counter moves on: the first sink gets
  // 1, the second 2. Advising one sink twice makes two entries and two notifications.
  eventSinks_.push_back({nextCookie_, typed});
  *cookie = nextCookie_++;
  return S_OK;
}

STDMETHODIMP HostThreadMgr::UnadviseSink(DWORD cookie) {
  TSFHOST_FAULT(*env_, "ITfThreadMgr::UnadviseSink");
  auto it = std::find_if(eventSinks_.begin(), eventSinks_.end(), [&](const EventSink& s) { return s.cookie == cookie; });
  if (it == eventSinks_.end()) return CONNECT_E_NOCONNECTION;
  eventSinks_.erase(it);
  return S_OK;
}

STDMETHODIMP HostThreadMgr::AdviseKeyEventSink(TfClientId tid, ITfKeyEventSink* sink, WINBOOL foreground) {
  TSFHOST_FAULT(*env_, "ITfKeystrokeMgr::AdviseKeyEventSink");
  if (!sink || tid != env_->clientId) return E_INVALIDARG;
  // There is room for one key sink. Even the same sink must be unadvised before it can be advised
  // again.
  if (keySink_) return CONNECT_E_ADVISELIMIT;
  keySink_ = ComPtr<ITfKeyEventSink>(sink);
  keyForeground_ = foreground;
  return S_OK;
}

STDMETHODIMP HostThreadMgr::UnadviseKeyEventSink(TfClientId tid) {
  TSFHOST_FAULT(*env_, "ITfKeystrokeMgr::UnadviseKeyEventSink");
  if (tid != env_->clientId) return E_INVALIDARG;
  if (!keySink_) return CONNECT_E_NOCONNECTION;
  keySink_.Reset();
  return S_OK;
}

// Names no foreground text service, even while a key sink is registered as foreground.
STDMETHODIMP HostThreadMgr::GetForeground(CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  return S_OK;
}

// The application-side key entry points route to the sink with the focused context.
STDMETHODIMP HostThreadMgr::TestKeyDown(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  // With no sink or no focus the call succeeds and the key counts as not eaten, so the application
  // would handle it.
  if (!keySink_ || !focus_) return S_OK;
  return keySink_->OnTestKeyDown(focus_->context(), wParam, lParam, eaten);
}

STDMETHODIMP HostThreadMgr::TestKeyUp(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  if (!keySink_ || !focus_) return S_OK;
  return keySink_->OnTestKeyUp(focus_->context(), wParam, lParam, eaten);
}

STDMETHODIMP HostThreadMgr::KeyDown(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  if (!keySink_ || !focus_) return S_OK;
  // The key goes to the sink whether or not TestKeyDown came first; the order of the two calls is
  // up to the caller.
  return keySink_->OnKeyDown(focus_->context(), wParam, lParam, eaten);
}

STDMETHODIMP HostThreadMgr::KeyUp(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) {
  if (!eaten) return E_INVALIDARG;
  *eaten = FALSE;
  if (!keySink_ || !focus_) return S_OK;
  return keySink_->OnKeyUp(focus_->context(), wParam, lParam, eaten);
}

STDMETHODIMP HostThreadMgr::GetPreservedKey(ITfContext*, const TF_PRESERVEDKEY*, GUID* guid) {
  if (guid) *guid = GUID_NULL;
  return E_NOTIMPL;
}
// FALSE is a true answer here, since PreserveKey registers nothing.
STDMETHODIMP HostThreadMgr::IsPreservedKey(REFGUID, const TF_PRESERVEDKEY*, WINBOOL* registered) {
  if (registered) *registered = FALSE;
  return S_OK;
}
STDMETHODIMP HostThreadMgr::PreserveKey(TfClientId, REFGUID, const TF_PRESERVEDKEY*, const WCHAR*, ULONG) {
  return E_NOTIMPL;
}
STDMETHODIMP HostThreadMgr::UnpreserveKey(REFGUID, const TF_PRESERVEDKEY*) { return E_NOTIMPL; }
STDMETHODIMP HostThreadMgr::SetPreservedKeyDescription(REFGUID, const WCHAR*, ULONG) { return E_NOTIMPL; }
STDMETHODIMP HostThreadMgr::GetPreservedKeyDescription(REFGUID, BSTR* desc) {
  if (desc) *desc = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP HostThreadMgr::SimulatePreservedKey(ITfContext*, REFGUID, WINBOOL* eaten) {
  if (eaten) *eaten = FALSE;
  return E_NOTIMPL;
}

}  // namespace tesselin::tsfhost
