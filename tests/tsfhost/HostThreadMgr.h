// ITfThreadMgr (with ITfSource and ITfKeystrokeMgr) and ITfDocumentMgr of the
// fake host. The thread manager keeps the one foreground key sink and the
// thread-manager event sinks; the test drives them through the typing driver.
#pragma once

#include <msctf.h>

#include <vector>

#include "tests/tsfhost/ComSupport.h"
#include "tests/tsfhost/HostContext.h"
#include "tests/tsfhost/HostEnvironment.h"

namespace tesselin::tsfhost {

// Reference-counted owner of the contexts of one document. The thread manager holds one while it
// has the focus.
class HostDocumentMgr final : public ITfDocumentMgr {
 public:
  // Returns a manager that already has its context, so context() is not null on it.
  static ComPtr<HostDocumentMgr> Create(SharedEnvironment env);

  // The top context, pushed at creation.
  HostContext* context() const { return contexts_.empty() ? nullptr : contexts_.back().Get(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return refs_.Add(); }
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateContext(TfClientId owner, DWORD flags, IUnknown* unk, ITfContext** out,
                             TfEditCookie* storeCookie) override;
  // Push and Pop answer E_NOTIMPL, so the stack does not change after Create.
  STDMETHODIMP Push(ITfContext* context) override;
  STDMETHODIMP Pop(DWORD flags) override;
  STDMETHODIMP GetTop(ITfContext** out) override;
  STDMETHODIMP GetBase(ITfContext** out) override;
  STDMETHODIMP EnumContexts(IEnumTfContexts** out) override;

 private:
  explicit HostDocumentMgr(SharedEnvironment env) : env_(std::move(env)) {}
  // Private, so that Release is what ends the object; a manager on the stack would not compile.
  ~HostDocumentMgr() = default;

  RefCount refs_;
  SharedEnvironment env_;
  // Bottom to top: front() is the base context and back() the top one.
  std::vector<ComPtr<HostContext>> contexts_;
};

// The three interfaces share one AddRef, one Release and one count, so a reference taken through
// one of them keeps the whole object alive.
class HostThreadMgr final : public ITfThreadMgr, public ITfSource, public ITfKeystrokeMgr {
 public:
  static ComPtr<HostThreadMgr> Create(SharedEnvironment env);

  // A new document manager with one context on its stack.
  ComPtr<HostDocumentMgr> NewDocument();
  // Moves the focus and tells the event sinks (OnSetFocus), as the framework does.
  void Focus(HostDocumentMgr* document);
  // A borrowed pointer, null without focus. Take a reference to keep it past the next focus
  // change.
  HostDocumentMgr* focused() const { return focus_.Get(); }

  // Borrowed as well, and null when no key sink is advised.
  ITfKeyEventSink* keySink() const { return keySink_.Get(); }
  // Keeps the value of the last successful advise after the sink has gone, so check keySink()
  // before relying on it.
  bool keySinkForeground() const { return keyForeground_; }
  // Counts registrations, so a sink advised twice counts as two. Zero after the text service's
  // deactivation shows it left none behind.
  size_t eventSinkCount() const { return eventSinks_.size(); }

  // Drops every sink the text service left behind (after its release).
  void ForgetSinks();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return refs_.Add(); }
  STDMETHODIMP_(ULONG) Release() override;

  // ITfThreadMgr
  STDMETHODIMP Activate(TfClientId* tid) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP CreateDocumentMgr(ITfDocumentMgr** out) override;
  STDMETHODIMP EnumDocumentMgrs(IEnumTfDocumentMgrs** out) override;
  STDMETHODIMP GetFocus(ITfDocumentMgr** out) override;
  // Goes through Focus, so the event sinks are told just as when the test moves the focus itself.
  STDMETHODIMP SetFocus(ITfDocumentMgr* document) override;
  STDMETHODIMP AssociateFocus(HWND window, ITfDocumentMgr* document, ITfDocumentMgr** previous) override;
  STDMETHODIMP IsThreadFocus(WINBOOL* focus) override;
  STDMETHODIMP GetFunctionProvider(REFCLSID clsid, ITfFunctionProvider** out) override;
  STDMETHODIMP EnumFunctionProviders(IEnumTfFunctionProviders** out) override;
  STDMETHODIMP GetGlobalCompartment(ITfCompartmentMgr** out) override;

  // ITfSource (IID_ITfThreadMgrEventSink)
  STDMETHODIMP AdviseSink(REFIID riid, IUnknown* sink, DWORD* cookie) override;
  // Works on event sinks alone; the key sink has its own pair of calls, which go by client id
  // instead of cookie.
  STDMETHODIMP UnadviseSink(DWORD cookie) override;

  // ITfKeystrokeMgr
  STDMETHODIMP AdviseKeyEventSink(TfClientId tid, ITfKeyEventSink* sink, WINBOOL foreground) override;
  STDMETHODIMP UnadviseKeyEventSink(TfClientId tid) override;
  STDMETHODIMP GetForeground(CLSID* clsid) override;
  STDMETHODIMP TestKeyDown(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) override;
  STDMETHODIMP TestKeyUp(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) override;
  STDMETHODIMP KeyDown(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) override;
  STDMETHODIMP KeyUp(WPARAM wParam, LPARAM lParam, WINBOOL* eaten) override;
  STDMETHODIMP GetPreservedKey(ITfContext* context, const TF_PRESERVEDKEY* key, GUID* guid) override;
  STDMETHODIMP IsPreservedKey(REFGUID guid, const TF_PRESERVEDKEY* key, WINBOOL* registered) override;
  STDMETHODIMP PreserveKey(TfClientId tid, REFGUID guid, const TF_PRESERVEDKEY* key, const WCHAR* desc,
                           ULONG descLength) override;
  STDMETHODIMP UnpreserveKey(REFGUID guid, const TF_PRESERVEDKEY* key) override;
  STDMETHODIMP SetPreservedKeyDescription(REFGUID guid, const WCHAR* desc, ULONG descLength) override;
  STDMETHODIMP GetPreservedKeyDescription(REFGUID guid, BSTR* desc) override;
  STDMETHODIMP SimulatePreservedKey(ITfContext* context, REFGUID guid, WINBOOL* eaten) override;

 private:
  // One registration: the cookie finds it again, and the ComPtr keeps the sink alive until it is
  // unadvised or forgotten.
  struct EventSink {
    DWORD cookie;
    ComPtr<ITfThreadMgrEventSink> sink;
  };
  explicit HostThreadMgr(SharedEnvironment env) : env_(std::move(env)) {}
  ~HostThreadMgr() = default;

  RefCount refs_;
  SharedEnvironment env_;
  std::vector<EventSink> eventSinks_;
  // Goes up by one per advised sink and is not wound back on removal, so an old cookie does not
  // find a newer sink.
  DWORD nextCookie_ = 1;
  ComPtr<ITfKeyEventSink> keySink_;
  bool keyForeground_ = false;
  // An owning reference: the focused document lives on even if the test lets go of it.
  ComPtr<HostDocumentMgr> focus_;
};

}  // namespace tesselin::tsfhost
