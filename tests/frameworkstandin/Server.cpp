// The in-process server of the stand-in: a class factory for the profile
// objects and the category manager, and the two COM exports.
#include <windows.h>
#include <msctf.h>

#include <new>

#include "tests/frameworkstandin/Categories.h"
#include "tests/frameworkstandin/Profiles.h"
#include "tests/frameworkstandin/ServerCount.h"

namespace tesselin::standin {

// The static local gives the whole server one counter. It is returned by reference so that the
// Interlocked calls can change it in place.
LONG& ServerLocks() {
  static LONG locks = 0;
  return locks;
}

namespace {

// One template serves both classes; Object needs a default constructor, QueryInterface, and a
// count that starts at 1.
template <typename Object>
class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Aggregation is refused because the objects keep their own count and never forward to an
    // outer IUnknown.
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Object();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(iid, out);
    // Gives up the creation reference. On success the count has gone 1, 2, 1 and the caller owns
    // the object; if QueryInterface failed it goes 1, 0 and the object deletes itself.
    object->Release();
    return hr;
  }
  // Calls have to be paired: each lock raises the shared count until an unlock lowers it.
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&ServerLocks());
    else
      InterlockedDecrement(&ServerLocks());
    return S_OK;
  }

 private:
  ~Factory() = default;
  LONG references_ = 1;
  ServerObject alive_;
};

// Uses the same hand-over as CreateInstance, so a factory asked for an unsupported interface is
// freed here and *out stays null.
template <typename Object>
HRESULT Hand(REFIID iid, void** out) {
  auto* factory = new (std::nothrow) Factory<Object>();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

}  // namespace
}  // namespace tesselin::standin

// The class id picks the factory type; iid names an interface of the factory, not of the object it
// will create.
extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (clsid == CLSID_TF_InputProcessorProfiles) return tesselin::standin::Hand<tesselin::standin::Profiles>(iid, out);
  if (clsid == CLSID_TF_CategoryMgr) return tesselin::standin::Hand<tesselin::standin::Categories>(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE keeps the library loaded while the shared count is anything but zero.
extern "C" HRESULT __stdcall DllCanUnloadNow() { return tesselin::standin::ServerLocks() == 0 ? S_OK : S_FALSE; }
