#include "textservice/win/CallbackEditSession.h"

#include "common/win/ComBoundary.h"
#include "common/win/SettingsReader.h"

namespace tesselin {

ComRef<ITfEditSession> CallbackEditSession::Create(Callback callback) {
  ComRef<ITfEditSession> session;
  CallAtBoundary([&] { session = TakeRef<ITfEditSession>(new CallbackEditSession(std::move(callback))); });
  return session;
}

STDMETHODIMP CallbackEditSession::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITfEditSession)) {
    *out = static_cast<ITfEditSession*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CallbackEditSession::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) CallbackEditSession::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP CallbackEditSession::DoEditSession(TfEditCookie ec) {
  CallAtBoundary([&] {
    // One session is one call from the framework: the settings it reads
    // share one copy of the language-state block.
    LanguageStateReadScope settingsRead;
    if (callback_) callback_(ec);
  });
  // A session cut short is abandoned and the document keeps what was done.
  // Its result stays S_OK: the requester reads a failed result as a refused
  // lock and would ask for the session again.
  return S_OK;
}

}  // namespace tesselin
