// A framework host of our own, for tests of the text service under Wine,
// whose own framework lacks working ranges and edit records.
//
// Use:
//   tesselin::tsfhost::FakeHost host({.lockPolicy = LockPolicy::RefuseSync});
//   ASSERT_EQ(host.LoadTextService(host.DefaultTextServicePath(), CLSID_...), S_OK);
//   host.context()->SetInputScopes(std::vector<InputScope>{IS_TEXT});
//   host.keyboard().Type(u"teh ");
//   EXPECT_EQ(host.context()->text(), u"the ");
//
// The host loads the DLL with LoadLibrary and goes through DllGetClassObject,
// IClassFactory and ITfTextInputProcessorEx::ActivateEx, so tests exercise the
// deliverable itself. It offers:
// - a thread manager (ITfThreadMgr, ITfSource for the thread-manager event
//   sink, ITfKeystrokeMgr for the key sink) and document managers;
// - a context over an in-memory document (HostContext): caret and selection,
//   ranges with gravity (HostRange), edit records, the active view with a
//   window and a text extent, and the input-scope property;
// - two lock behaviours: GrantSync runs TF_ES_SYNC sessions at once;
//   RefuseSync answers them with TF_E_SYNCHRONOUS and queues other requests
//   until the host pumps (after every key by default, or context()->Pump());
//   edit cookies are checked on every call (TF_E_NOLOCK when stale);
// - OnEndEdit after every session that changed something and after every
//   change the application makes itself;
// - seeded fault injection: faults().Configure(seed, probability) makes any
//   host method called by the text service fail at random (E_FAIL), and
//   faults().FailNext(name, n) fails the next n calls of one method;
// - the typing driver (keyboard()): both key-call patterns, modifiers through
//   SetKeyboardState, an application that can lag behind the keyboard,
//   paste and application-inserted text.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tests/tsfhost/ComSupport.h"
#include "tests/tsfhost/HostContext.h"
#include "tests/tsfhost/HostEnvironment.h"
#include "tests/tsfhost/HostThreadMgr.h"
#include "tests/tsfhost/TextServiceLoader.h"
#include "tests/tsfhost/TypingDriver.h"

namespace tesselin::tsfhost {

struct FakeHostOptions {
  LockPolicy lockPolicy = LockPolicy::GrantSync;
  KeyCallPattern keyCalls = KeyCallPattern::ClaimedOnly;
  bool createWindow = true;     // a real top-level window behind the view (needs a display)
  bool useActivateEx = true;    // ActivateEx, else ITfTextInputProcessor::Activate
  bool pumpAfterKey = true;     // run queued sessions and window messages after each key
};

class FakeHost {
 public:
  explicit FakeHost(FakeHostOptions options = {});
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // bin/TesselinTIP.dll beside the test executable.
  static std::wstring DefaultTextServicePath();

  // Loads, creates and activates the text service; the first document has
  // the focus already. S_OK or the failing call's error (see loadError()).
  HRESULT LoadTextService(const std::wstring& dllPath, const CLSID& clsid);
  // Deactivate, release the object, and free the library. Sinks the text
  // service left advised are dropped first; when DllCanUnloadNow does not
  // answer S_OK the library stays loaded, so that nothing calls into freed code.
  void UnloadTextService();
  // What the last unload found: sinks still advised after Deactivate and the
  // final release, and the answer of DllCanUnloadNow.
  size_t sinksLeftBehind() const { return sinksLeftBehind_; }
  HRESULT canUnloadAnswer() const { return canUnloadAnswer_; }
  LoadedTextService* textService() const { return service_.get(); }
  const std::string& loadError() const { return loadError_; }

  HostThreadMgr* threadMgr() const { return threadMgr_.Get(); }
  HostDocumentMgr* document() const { return document_.Get(); }
  HostContext* context() const { return document_->context(); }
  TypingDriver& keyboard() { return *keyboard_; }
  FaultInjector& faults() { return env_->faults; }
  HWND window() const { return window_; }

  // A second document (own context, no window unless given one), and focus changes.
  ComPtr<HostDocumentMgr> OpenDocument();
  void FocusDocument(HostDocumentMgr* document);
  // Moves on to a fresh document, as a user who opens a new one in the same
  // application: queued sessions of the old one run first; the new document
  // has the host's window, the given lock behaviour and the focus, and a new
  // typing driver (no lag, no clipboard) plays the given key calls. The old
  // document is closed; context() and keyboard() answer the new ones.
  void MoveToNewDocument(LockPolicy locks, KeyCallPattern keyCalls);

  // A left click at a client point of a window, sent as mouse input (the
  // cursor moves there) and pumped, so that WH_MOUSE hooks see it; the click
  // lands on whatever window is topmost at that point.
  static void Click(HWND window, POINT client);
  // A click into the document window that puts the caret at position, as the
  // application would after the click.
  void ClickDocument(long position);

  // Queued edit sessions of the focused document, then the thread's window messages.
  void Pump();
  static void PumpMessages();

 private:
  FakeHostOptions options_;
  SharedEnvironment env_;
  bool comInitialized_ = false;
  HWND window_ = nullptr;
  ComPtr<HostThreadMgr> threadMgr_;
  ComPtr<HostDocumentMgr> document_;
  std::unique_ptr<TypingDriver> keyboard_;
  std::unique_ptr<LoadedTextService> service_;
  std::string loadError_;
  size_t sinksLeftBehind_ = 0;
  HRESULT canUnloadAnswer_ = S_OK;
};

}  // namespace tesselin::tsfhost
