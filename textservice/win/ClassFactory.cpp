/*
 * Hands out text service objects to COM callers. A factory takes a server lock when constructed
 * and gives it back when destroyed, and LockServer uses the same pair of calls for explicit locks.
 */
#include "textservice/win/ClassFactory.h"

#include "common/win/ComBoundary.h"
#include "textservice/win/Module.h"
#include "textservice/win/TextService.h"

namespace tesselin {

ClassFactory::ClassFactory() { ServerLock(); }
ClassFactory::~ClassFactory() { ServerUnlock(); }

STDMETHODIMP ClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ClassFactory::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) ClassFactory::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  TextService* service = nullptr;
  // An exception from the constructor must not cross into the COM caller, so it comes back as a
  // failed result.
  const HRESULT made = CallAtBoundary([&] { service = new TextService(); });
  if (FAILED(made)) return made;
  const HRESULT hr = service->QueryInterface(iid, out);
  // Drops the creation reference; after a successful query the caller's own reference keeps the
  // object alive.
  service->Release();
  return hr;
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    ServerLock();
  } else {
    ServerUnlock();
  }
  return S_OK;
}

}  // namespace tesselin
