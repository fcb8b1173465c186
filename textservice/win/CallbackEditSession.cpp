#include "textservice/win/CallbackEditSession.h"

#include <new>

#include "common/win/SettingsReader.h"

namespace tesselin {

ComRef<ITfEditSession> CallbackEditSession::Create(Callback callback) {
  try {
    return TakeRef<ITfEditSession>(new CallbackEditSession(std::move(callback)));
  } catch (...) {
    return nullptr;
  }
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
  try {
    // One session is one call from the framework: the settings it reads
    // share one copy of the language-state block.
    LanguageStateReadScope settingsRead;
    if (callback_) callback_(ec);
  } catch (...) {
    // The session's work is abandoned; the document keeps what was done.
  }
  return S_OK;
}

}  // namespace tesselin
