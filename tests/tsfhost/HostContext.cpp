/*
 * Puts a text framework context over an in-memory document and decides when edit sessions may
 * touch it. RequestEditSession either runs a session at once through RunSession or queues it for
 * Pump, depending on the lock policy, the flags and the locks already held. Each session gets a
 * fresh cookie on a stack of locks, and the selection and range calls check their cookie against
 * that stack. When the stack empties, NotifyEndEdit hands the gathered changes to the text-edit
 * sinks. The App methods edit without a lock, as the application would, and except for AppReset
 * they end in the same notification.
 */
#include "tests/tsfhost/HostContext.h"

#include <olectl.h>

#include <algorithm>

#include "tests/tsfhost/CallTimes.h"
#include "tests/tsfhost/HostContextParts.h"
#include "tests/tsfhost/HostRange.h"
#include "tests/tsfhost/HostThreadMgr.h"

namespace tesselin::tsfhost {

// The count starts at one, so Adopt takes over that reference; the ComPtr constructor would add a
// second one that nobody releases.
ComPtr<HostContext> HostContext::Create(SharedEnvironment env, HostDocumentMgr* owner) {
  return ComPtr<HostContext>::Adopt(new HostContext(std::move(env), owner));
}

HostContext::HostContext(SharedEnvironment env, HostDocumentMgr* owner) : env_(std::move(env)), owner_(owner) {}

HostContext::~HostContext() = default;

STDMETHODIMP HostContext::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Both base interfaces derive from IUnknown, so the identity pointer must come from the same one
  // each time; COM callers compare it to recognise an object.
  if (riid == IID_IUnknown || riid == IID_ITfContext)
    *out = static_cast<ITfContext*>(this);
  else if (riid == IID_ITfSource)
    *out = static_cast<ITfSource*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) HostContext::AddRef() { return refs_.Add(); }

STDMETHODIMP_(ULONG) HostContext::Release() {
  ULONG n = refs_.Drop();
  if (n == 0) delete this;
  return n;
}

// Searches the whole stack, so an outer session's cookie stays valid while an inner one runs.
// Writing with a read-only cookie counts as a stale use too and gets the same TF_E_NOLOCK.
HRESULT HostContext::CheckCookie(TfEditCookie ec, bool write) {
  for (const Lock& lock : locks_) {
    if (lock.cookie == ec) {
      if (write && !lock.write) break;
      return S_OK;
    }
  }
  ++stats_.staleCookieUses;
  return TF_E_NOLOCK;
}

// A small linear congruential generator, so a run with the same calls repeats the same answers.
// About one call in three is busy, and each call under this policy advances the sequence.
bool HostContext::BusyNow() {
  if (policy_ != LockPolicy::BusyAtTimes) return false;
  busySequence_ = busySequence_ * 1103515245u + 12345u;
  return (busySequence_ >> 16) % 3 == 0;
}

// The return value is the session's own result, which callers pass on separately from the result
// of the request.
HRESULT HostContext::RunSession(ITfEditSession* session, bool write) {
  const TfEditCookie cookie = nextCookie_++;
  locks_.push_back({cookie, write});
  ++stats_.sessionsRun;
  ComPtr<ITfEditSession> keep(session);
  HRESULT hr = session->DoEditSession(cookie);
  // After a nested session the outer lock remains, so its changes wait and are reported together
  // with the outer session's.
  locks_.pop_back();
  // The framework tells the sinks what a session changed once the last lock is gone.
  if (locks_.empty()) NotifyEndEdit();
  return hr;
}

STDMETHODIMP HostContext::RequestEditSession(TfClientId tid, ITfEditSession* session, DWORD flags, HRESULT* result) {
  TSFHOST_FAULT(*env_, "ITfContext::RequestEditSession");
  if (!session || !result) return E_INVALIDARG;
  if (tid != env_->clientId) return E_INVALIDARG;
  // TF_ES_READWRITE includes the TF_ES_READ bit, so a nonzero test would take a read for a write:
  // flags 0x3 masked with 0x6 give 0x2, which is not 0x6.
  const bool write = (flags & TF_ES_READWRITE) == TF_ES_READWRITE;
  const bool sync = (flags & TF_ES_SYNC) != 0;
  const bool async = (flags & TF_ES_ASYNC) != 0;

  if (!locks_.empty()) {
    if (sync) {
      // A session within a session: allowed unless it asks to write inside a read lock.
      if (write && !locks_.back().write) {
        ++stats_.syncRefused;
        *result = TF_E_SYNCHRONOUS;
        return S_OK;
      }
      *result = RunSession(session, write);
      return S_OK;
    }
    // While a lock is held, a request without TF_ES_SYNC waits for Pump under every policy.
    queue_.push_back({ComPtr<ITfEditSession>(session), write});
    ++stats_.sessionsQueued;
    *result = TF_S_ASYNC;
    return S_OK;
  }

  // At zero remaining grants every outermost synchronous request is refused. A count of 2 lets two
  // run and refuses the third; a value below zero sets no limit. Nested sessions never reach this
  // count.
  const bool refuseNow = policy_ == LockPolicy::RefuseSync || syncGrantsLeft_ == 0 || BusyNow();
  if (sync && refuseNow) {
    ++stats_.syncRefused;
    *result = TF_E_SYNCHRONOUS;
    return S_OK;
  }
  if (sync && syncGrantsLeft_ > 0) --syncGrantsLeft_;
  // A request with neither flag runs at once unless the host is refusing now; TF_ES_ASYNC always
  // queues.
  if (sync || (!async && !refuseNow)) {
    *result = RunSession(session, write);
    return S_OK;
  }
  queue_.push_back({ComPtr<ITfEditSession>(session), write});
  ++stats_.sessionsQueued;
  *result = TF_S_ASYNC;
  return S_OK;
}

// Does nothing while a lock is held, for instance when called from inside a session. Sessions
// queued by the ones being run are taken in the same loop, up to the limit.
int HostContext::Pump(int limit) {
  int ran = 0;
  while (ran < limit && !queue_.empty() && locks_.empty()) {
    // Taken off the queue before it runs, because the session may add to the queue; the local copy
    // keeps it alive.
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    CallTimes::Timer timer(CallKind::QueuedSession);
    RunSession(next.session.Get(), next.write);
    ++ran;
  }
  return ran;
}

STDMETHODIMP HostContext::InWriteSession(TfClientId, WINBOOL* inWrite) {
  // The innermost lock decides: a read session nested in a write session answers FALSE.
  if (!inWrite) return E_INVALIDARG;
  *inWrite = !locks_.empty() && locks_.back().write;
  return S_OK;
}

STDMETHODIMP HostContext::GetSelection(TfEditCookie ec, ULONG index, ULONG count, TF_SELECTION* selection,
                                       ULONG* fetched) {
  TSFHOST_FAULT(*env_, "ITfContext::GetSelection");
  if (!selection || !fetched) return E_INVALIDARG;
  *fetched = 0;
  if (HRESULT hr = CheckCookie(ec, false); FAILED(hr)) return hr;
  if (count == 0) return S_OK;
  // There is just one selection, so any other index succeeds with nothing fetched.
  if (index != static_cast<ULONG>(TF_DEFAULT_SELECTION) && index != 0) return S_OK;
  const Span& s = document_.selection();
  selection[0].range = HostRange::Create(this, s.start, s.end).Detach();
  selection[0].style.ase = TF_AE_END;
  selection[0].style.fInterimChar = FALSE;
  *fetched = 1;
  return S_OK;
}

STDMETHODIMP HostContext::SetSelection(TfEditCookie ec, ULONG count, const TF_SELECTION* selection) {
  TSFHOST_FAULT(*env_, "ITfContext::SetSelection");
  if (count == 0 || !selection) return E_INVALIDARG;
  HostRange* r = HostRange::From(selection[0].range);
  if (!r) return E_INVALIDARG;
  if (HRESULT hr = CheckCookie(ec, true); FAILED(hr)) return hr;
  document_.SetSelection(r->span().start, r->span().end);
  return S_OK;
}

STDMETHODIMP HostContext::GetStart(TfEditCookie ec, ITfRange** out) {
  TSFHOST_FAULT(*env_, "ITfContext::GetStart");
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (HRESULT hr = CheckCookie(ec, false); FAILED(hr)) return hr;
  *out = HostRange::Create(this, 0, 0).Detach();
  return S_OK;
}

STDMETHODIMP HostContext::GetEnd(TfEditCookie ec, ITfRange** out) {
  TSFHOST_FAULT(*env_, "ITfContext::GetEnd");
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (HRESULT hr = CheckCookie(ec, false); FAILED(hr)) return hr;
  *out = HostRange::Create(this, document_.length(), document_.length()).Detach();
  return S_OK;
}

STDMETHODIMP HostContext::GetActiveView(ITfContextView** out) {
  TSFHOST_FAULT(*env_, "ITfContext::GetActiveView");
  if (!out) return E_INVALIDARG;
  *out = new HostView(this);
  return S_OK;
}

STDMETHODIMP HostContext::EnumViews(IEnumTfContextViews** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostContext::GetStatus(TF_STATUS* status) {
  if (!status) return E_INVALIDARG;
  *status = {};
  return S_OK;
}

STDMETHODIMP HostContext::GetProperty(REFGUID, ITfProperty** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostContext::GetAppProperty(REFGUID guid, ITfReadOnlyProperty** out) {
  TSFHOST_FAULT(*env_, "ITfContext::GetAppProperty");
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // S_FALSE passes a SUCCEEDED test, so callers have to check the pointer as well.
  if (guid != kInputScopeProperty) return S_FALSE;
  *out = new HostInputScopeProperty(this);
  return S_OK;
}

STDMETHODIMP HostContext::TrackProperties(const GUID**, ULONG, const GUID**, ULONG, ITfReadOnlyProperty** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostContext::EnumProperties(IEnumTfProperties** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostContext::GetDocumentMgr(ITfDocumentMgr** out) {
  if (!out) return E_INVALIDARG;
  *out = owner_;
  // The context holds its owner as a plain pointer, so the caller's reference must be added here.
  if (owner_) owner_->AddRef();
  return owner_ ? S_OK : S_FALSE;
}

STDMETHODIMP HostContext::CreateRangeBackup(TfEditCookie, ITfRange*, ITfRangeBackup** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostContext::AdviseSink(REFIID riid, IUnknown* sink, DWORD* cookie) {
  TSFHOST_FAULT(*env_, "ITfContext::AdviseSink");
  if (!sink || !cookie) return E_INVALIDARG;
  *cookie = TF_INVALID_COOKIE;
  if (riid != IID_ITfTextEditSink && riid != __uuidof(ITfTextLayoutSink)) return CONNECT_E_CANNOTCONNECT;
  ComPtr<IUnknown> typed;
  // Stores the pointer obtained for riid itself, not the one passed in; the static_casts in the
  // notify methods depend on this.
  if (FAILED(sink->QueryInterface(riid, reinterpret_cast<void**>(typed.Put())))) return E_NOINTERFACE;
  sinks_.push_back({nextSinkCookie_, riid, typed});
  *cookie = nextSinkCookie_++;
  return S_OK;
}

STDMETHODIMP HostContext::UnadviseSink(DWORD cookie) {
  TSFHOST_FAULT(*env_, "ITfContext::UnadviseSink");
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  sinks_.erase(it);
  return S_OK;
}

size_t HostContext::textEditSinkCount() const {
  return std::count_if(sinks_.begin(), sinks_.end(), [](const Sink& s) { return s.iid == IID_ITfTextEditSink; });
}

size_t HostContext::layoutSinkCount() const {
  return std::count_if(sinks_.begin(), sinks_.end(),
                       [](const Sink& s) { return s.iid == __uuidof(ITfTextLayoutSink); });
}

// With a lock still held the changes stay in the document, and the end of the outermost session
// reports them.
void HostContext::NotifyEndEdit() {
  if (!document_.HasChanges() || !locks_.empty()) return;
  ChangeRecord change = document_.TakeChanges();
  auto record = ComPtr<ITfEditRecord>::Adopt(new HostEditRecord(this, change));
  ComPtr<HostContext> keep(this);
  const TfEditCookie cookie = nextCookie_++;
  // The sinks get a read-only lock, so a synchronous write request from OnEndEdit is refused and
  // an asynchronous one is queued.
  locks_.push_back({cookie, false});
  std::vector<Sink> sinks = sinks_;  // a sink may unadvise while being called
  for (const Sink& s : sinks) {
    if (s.iid != IID_ITfTextEditSink) continue;
    ++stats_.endEditCalls;
    CallTimes::Timer timer;
    static_cast<ITfTextEditSink*>(s.sink.Get())->OnEndEdit(this, cookie, record.Get());
  }
  locks_.pop_back();
}

// Takes no lock of its own, unlike NotifyEndEdit, so a session requested by a sink is judged as an
// outermost one if none is running.
void HostContext::NotifyLayoutChange(TfLayoutCode code) {
  ComPtr<HostContext> keep(this);
  auto view = ComPtr<ITfContextView>::Adopt(new HostView(this));
  std::vector<Sink> sinks = sinks_;
  for (const Sink& s : sinks) {
    if (s.iid != __uuidof(ITfTextLayoutSink)) continue;
    ++stats_.layoutCalls;
    static_cast<ITfTextLayoutSink*>(s.sink.Get())->OnLayoutChange(this, code, view.Get());
  }
}

void HostContext::AppReplaceSelection(std::u16string_view with) {
  const Span s = document_.selection();
  document_.Replace(s.start, s.end, with);
  // The caret lands behind the new text: replacing 2 to 5 with two characters puts it at 4.
  const long caretAfter = s.start + static_cast<long>(with.size());
  document_.SetSelection(caretAfter, caretAfter);
  NotifyEndEdit();
}

// A selection is deleted whole; otherwise the unit before the caret goes, so a caret at 3 removes
// 2 to 3. At the document's start nothing is replaced.
void HostContext::AppBackspace() {
  const Span s = document_.selection();
  if (s.start != s.end)
    document_.Replace(s.start, s.end, u"");
  else if (s.start > 0)
    document_.Replace(s.start - 1, s.start, u"");
  NotifyEndEdit();
}

void HostContext::AppDeleteForward() {
  const Span s = document_.selection();
  if (s.start != s.end)
    document_.Replace(s.start, s.end, u"");
  else if (s.end < document_.length())
    document_.Replace(s.end, s.end + 1, u"");
  NotifyEndEdit();
}

void HostContext::AppMoveCaret(long position) {
  document_.SetSelection(position, position);
  NotifyEndEdit();
}

void HostContext::AppSelect(long start, long end) {
  document_.SetSelection(start, end);
  NotifyEndEdit();
}

// Calls no sink itself, unlike the other App methods.
void HostContext::AppReset(std::u16string_view text) { document_.Reset(text); }

void HostContext::SetTextExtent(std::optional<RECT> extent, bool clipped) {
  extent_ = extent;
  clipped_ = clipped;
}

// A set extent answers for every range. Otherwise text is one unwrapped line of fixed-width
// characters in screen coordinates: with the window at 100,100 the origin is 120,140, and range 2
// to 5 spans x 136 to 160 and y 140 to 160. An empty range has zero width.
RECT HostContext::ExtentFor(long start, long end) const {
  if (extent_) return *extent_;
  POINT origin{400, 300};
  if (window_) {
    RECT w{};
    if (GetWindowRect(window_, &w)) origin = {w.left + 20, w.top + 40};
  }
  constexpr long kCharWidth = 8, kLineHeight = 20;
  return RECT{origin.x + start * kCharWidth, origin.y, origin.x + end * kCharWidth, origin.y + kLineHeight};
}

}  // namespace tesselin::tsfhost
