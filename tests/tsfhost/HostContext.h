// ITfContext of the fake host: an in-memory document with a caret and
// selection, edit sessions under one of two lock behaviours, text-edit and
// layout sinks, an active view with a window and a text extent, and the
// input-scope property.
#pragma once

#include <inputscope.h>
#include <msctf.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/tsfhost/ComSupport.h"
#include "tests/tsfhost/HostEnvironment.h"
#include "tests/tsfhost/TextDocument.h"
#include "textservice/win/TsfDeclarations.h"

namespace tesselin::tsfhost {

// How the document answers edit-session requests made outside any lock.
enum class LockPolicy {
  GrantSync,    // TF_ES_SYNC runs at once, as most editors do
  RefuseSync,   // TF_ES_SYNC fails with TF_E_SYNCHRONOUS; other requests queue until Pump()
  BusyAtTimes,  // grants TF_ES_SYNC, but refuses a fixed pseudo-random third of the requests
};

struct ContextStats {
  std::uint64_t sessionsRun = 0;
  std::uint64_t syncRefused = 0;
  std::uint64_t sessionsQueued = 0;
  std::uint64_t endEditCalls = 0;
  std::uint64_t layoutCalls = 0;
  std::uint64_t staleCookieUses = 0;  // calls with an edit cookie that is not valid now
};

class HostDocumentMgr;

class HostContext final : public ITfContext, public ITfSource {
 public:
  static ComPtr<HostContext> Create(SharedEnvironment env, HostDocumentMgr* owner);

  // ---- The application's side -------------------------------------------
  TextDocument& document() { return document_; }
  const std::u16string& text() const { return document_.text(); }
  long caret() const { return document_.caret(); }

  void SetLockPolicy(LockPolicy policy) { policy_ = policy; }
  // A document that grants synchronous locks grants only the next `grants`
  // of them and then refuses them, as a document that became busy does.
  void RefuseSyncAfter(int grants) { syncGrantsLeft_ = grants; }
  LockPolicy lockPolicy() const { return policy_; }

  // Runs queued edit sessions in order (also those queued while running),
  // at most limit of them; returns how many ran.
  int Pump(int limit = 10000);
  size_t pendingSessions() const { return queue_.size(); }
  // Forgets queued sessions without running them.
  void DropPendingSessions() { queue_.clear(); }

  // Edits as the application makes them, outside any edit session; each one
  // ends with the text-edit notification.
  void AppReplaceSelection(std::u16string_view with);  // typing or pasting
  void AppBackspace();
  void AppDeleteForward();
  void AppMoveCaret(long position);           // a click or an arrow key
  void AppSelect(long start, long end);
  void AppReset(std::u16string_view text);    // new content, caret at the end, no notification

  // Delivers OnEndEdit for what changed since the last notification, if anything.
  void NotifyEndEdit();
  void NotifyLayoutChange(TfLayoutCode code = TF_LC_CHANGE);

  // Input scopes answered through GUID_PROP_INPUTSCOPE; nullopt: the property
  // holds no value (VT_EMPTY).
  void SetInputScopes(std::optional<std::vector<InputScope>> scopes) { scopes_ = std::move(scopes); }
  const std::optional<std::vector<InputScope>>& inputScopes() const { return scopes_; }

  // The view's window (may be null) and the text extent answered for ranges.
  void SetWindow(HWND window) { window_ = window; }
  HWND window() const { return window_; }
  // A fixed extent for every range; nullopt computes one from the window and
  // the range's position (8 px per character, 20 px high).
  void SetTextExtent(std::optional<RECT> extent, bool clipped = false);
  RECT ExtentFor(long start, long end) const;
  bool extentClipped() const { return clipped_; }

  const ContextStats& stats() const { return stats_; }
  size_t textEditSinkCount() const;
  // Drops every sink still advised.
  void ForgetSinks() { sinks_.clear(); }
  size_t layoutSinkCount() const;

  // ---- Used by the host's own objects ------------------------------------
  // S_OK when ec belongs to a lock held now (with write access when asked).
  HRESULT CheckCookie(TfEditCookie ec, bool write);
  HostEnvironment& env() { return *env_; }
  // Replaces text on behalf of a range within an edit session.
  void EditText(long start, long end, std::u16string_view with) { document_.Replace(start, end, with); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // ITfContext
  STDMETHODIMP RequestEditSession(TfClientId tid, ITfEditSession* session, DWORD flags, HRESULT* result) override;
  STDMETHODIMP InWriteSession(TfClientId tid, WINBOOL* inWrite) override;
  STDMETHODIMP GetSelection(TfEditCookie ec, ULONG index, ULONG count, TF_SELECTION* selection,
                            ULONG* fetched) override;
  STDMETHODIMP SetSelection(TfEditCookie ec, ULONG count, const TF_SELECTION* selection) override;
  STDMETHODIMP GetStart(TfEditCookie ec, ITfRange** out) override;
  STDMETHODIMP GetEnd(TfEditCookie ec, ITfRange** out) override;
  STDMETHODIMP GetActiveView(ITfContextView** out) override;
  STDMETHODIMP EnumViews(IEnumTfContextViews** out) override;
  STDMETHODIMP GetStatus(TF_STATUS* status) override;
  STDMETHODIMP GetProperty(REFGUID guid, ITfProperty** out) override;
  STDMETHODIMP GetAppProperty(REFGUID guid, ITfReadOnlyProperty** out) override;
  STDMETHODIMP TrackProperties(const GUID** props, ULONG count, const GUID** appProps, ULONG appCount,
                               ITfReadOnlyProperty** out) override;
  STDMETHODIMP EnumProperties(IEnumTfProperties** out) override;
  STDMETHODIMP GetDocumentMgr(ITfDocumentMgr** out) override;
  STDMETHODIMP CreateRangeBackup(TfEditCookie ec, ITfRange* range, ITfRangeBackup** out) override;

  // ITfSource (IID_ITfTextEditSink, IID_ITfTextLayoutSink)
  STDMETHODIMP AdviseSink(REFIID riid, IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP UnadviseSink(DWORD cookie) override;

 private:
  struct Lock {
    TfEditCookie cookie;
    bool write;
  };
  struct Pending {
    ComPtr<ITfEditSession> session;
    bool write;
  };
  struct Sink {
    DWORD cookie;
    IID iid;
    ComPtr<IUnknown> sink;
  };

  HostContext(SharedEnvironment env, HostDocumentMgr* owner);
  ~HostContext();
  HRESULT RunSession(ITfEditSession* session, bool write);
  bool BusyNow();

  RefCount refs_;
  SharedEnvironment env_;
  HostDocumentMgr* owner_;  // the document manager outlives its contexts' use by the host
  TextDocument document_;
  LockPolicy policy_ = LockPolicy::GrantSync;
  int syncGrantsLeft_ = -1;  // no limit
  std::uint32_t busySequence_ = 1;  // BusyAtTimes: the same refusals in every run
  std::vector<Lock> locks_;
  std::deque<Pending> queue_;
  TfEditCookie nextCookie_ = 0x100;
  std::vector<Sink> sinks_;
  DWORD nextSinkCookie_ = 1;
  std::optional<std::vector<InputScope>> scopes_;
  HWND window_ = nullptr;
  std::optional<RECT> extent_;
  bool clipped_ = false;
  ContextStats stats_;
};

}  // namespace tesselin::tsfhost
