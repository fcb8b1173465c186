/*
 * Implements a text range as two offsets into the context's document, which knows the range's span
 * from construction to destruction. Methods that read or move the range check the edit cookie with
 * the context for read access; SetText needs write access and changes the document through the
 * context. Moving one end past the other pulls the other along, so start never exceeds end after a
 * move. Methods that take a second range unwrap it with From() and read its offsets directly.
 */
#include "tests/tsfhost/HostRange.h"

#include <algorithm>

#include "tests/tsfhost/HostContext.h"

namespace tesselin::tsfhost {

// Adopt() takes over the reference the new object starts with, so the count is not raised a second
// time.
ComPtr<HostRange> HostRange::Create(HostContext* context, long start, long end) {
  return ComPtr<HostRange>::Adopt(new HostRange(context, start, end));
}

HostRange::HostRange(HostContext* context, long start, long end) : context_(context) {
  const TextDocument& doc = context->document();
  span_.start = doc.Clamp(start);
  // A reversed pair becomes an empty range at its start: 5 and 2 in a text of ten characters give
  // 5..5.
  span_.end = std::max(span_.start, doc.Clamp(end));
  // The document keeps the address of span_, so the object must stay where it is in memory and
  // must detach before it goes away.
  context->document().Attach(&span_);
}

// The body runs before context_ is released, so the document still exists when the span is
// detached.
HostRange::~HostRange() { context_->document().Detach(&span_); }

// The result is borrowed: it is valid only while the caller's own reference to the range lives,
// and must not be released. Null and foreign ranges both give null.
HostRange* HostRange::From(ITfRange* range) {
  if (!range) return nullptr;
  void* impl = nullptr;
  if (FAILED(range->QueryInterface(kHostRangeImpl, &impl)) || !impl) return nullptr;
  // The private interface answers the object itself without a reference.
  return static_cast<HostRange*>(impl);
}

STDMETHODIMP HostRange::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Unlike ordinary QueryInterface answers, this one must not be balanced with Release(), or the
  // count drops once too often.
  if (riid == kHostRangeImpl) {
    *out = this;  // no reference: see From()
    return S_OK;
  }
  if (riid == IID_IUnknown || riid == IID_ITfRange) {
    *out = static_cast<ITfRange*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) HostRange::AddRef() { return refs_.Add(); }

STDMETHODIMP_(ULONG) HostRange::Release() {
  // The count is kept in a local because no member may be read after the delete.
  ULONG n = refs_.Drop();
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP HostRange::GetText(TfEditCookie ec, DWORD, WCHAR* text, ULONG max, ULONG* count) {
  TSFHOST_FAULT(context_->env(), "ITfRange::GetText");
  // A null buffer is accepted when max is 0; the call then succeeds with a count of 0.
  if (!count || (max > 0 && !text)) return E_INVALIDARG;
  *count = 0;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  const auto& all = context_->document().text();
  // Copies what fits and adds no terminator. For the range 4..10 and a max of 4, the caller gets
  // four characters and a count of 4.
  ULONG n = std::min<ULONG>(max, static_cast<ULONG>(span_.end - span_.start));
  std::copy_n(all.data() + span_.start, n, reinterpret_cast<char16_t*>(text));
  *count = n;
  return S_OK;
}

STDMETHODIMP HostRange::SetText(TfEditCookie ec, DWORD, const WCHAR* text, LONG count) {
  TSFHOST_FAULT(context_->env(), "ITfRange::SetText");
  // A negative count means a terminated string. Null text with a negative count becomes zero
  // characters, which deletes the range's text, so this must come before the null check.
  if (count < 0) count = text ? static_cast<LONG>(wcslen(text)) : 0;
  if (count > 0 && !text) return E_INVALIDARG;
  if (HRESULT hr = context_->CheckCookie(ec, true); FAILED(hr)) return hr;
  // Saved first because the document knows this span and may shift it during the edit. Replacing
  // 3..5 with four characters leaves the range at 3..7.
  const long start = span_.start;
  context_->EditText(start, span_.end, std::u16string_view(reinterpret_cast<const char16_t*>(text), count));
  // The range covers the new text afterwards.
  span_.start = start;
  span_.end = start + count;
  return S_OK;
}

STDMETHODIMP HostRange::GetFormattedText(TfEditCookie, IDataObject** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostRange::GetEmbedded(TfEditCookie, REFGUID, REFIID, IUnknown** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostRange::InsertEmbedded(TfEditCookie, DWORD, IDataObject*) { return E_NOTIMPL; }

STDMETHODIMP HostRange::ShiftStart(TfEditCookie ec, LONG requested, LONG* moved, const TF_HALTCOND*) {
  TSFHOST_FAULT(context_->env(), "ITfRange::ShiftStart");
  if (!moved) return E_INVALIDARG;
  *moved = 0;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  // The move stops at the document's limits and *moved reports the distance really covered: from
  // 2, a request of -5 reaches 0 and reports -2.
  long target = context_->document().Clamp(span_.start + requested);
  *moved = target - span_.start;
  span_.start = target;
  // A start that passes the end takes it along: 2..4 shifted by 5 in a text of ten becomes 7..7.
  if (span_.end < span_.start) span_.end = span_.start;
  return S_OK;
}

STDMETHODIMP HostRange::ShiftEnd(TfEditCookie ec, LONG requested, LONG* moved, const TF_HALTCOND*) {
  TSFHOST_FAULT(context_->env(), "ITfRange::ShiftEnd");
  if (!moved) return E_INVALIDARG;
  *moved = 0;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  long target = context_->document().Clamp(span_.end + requested);
  *moved = target - span_.end;
  span_.end = target;
  // The mirror case: an end moved before the start leaves an empty range at the new end.
  if (span_.start > span_.end) span_.start = span_.end;
  return S_OK;
}

STDMETHODIMP HostRange::ShiftStartToRange(TfEditCookie ec, ITfRange* range, TfAnchor anchor) {
  TSFHOST_FAULT(context_->env(), "ITfRange::ShiftStartToRange");
  HostRange* other = From(range);
  if (!other) return E_INVALIDARG;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  // Any anchor other than TF_ANCHOR_START selects the other range's end.
  span_.start = anchor == TF_ANCHOR_START ? other->span_.start : other->span_.end;
  if (span_.end < span_.start) span_.end = span_.start;
  return S_OK;
}

STDMETHODIMP HostRange::ShiftEndToRange(TfEditCookie ec, ITfRange* range, TfAnchor anchor) {
  TSFHOST_FAULT(context_->env(), "ITfRange::ShiftEndToRange");
  HostRange* other = From(range);
  if (!other) return E_INVALIDARG;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  span_.end = anchor == TF_ANCHOR_START ? other->span_.start : other->span_.end;
  if (span_.start > span_.end) span_.start = span_.end;
  return S_OK;
}

// The document has no regions, so both region shifts report that none was found and leave the
// range as it is, without looking at the cookie.
STDMETHODIMP HostRange::ShiftStartRegion(TfEditCookie, TfShiftDir, WINBOOL* noRegion) {
  if (noRegion) *noRegion = TRUE;
  return S_OK;
}

STDMETHODIMP HostRange::ShiftEndRegion(TfEditCookie, TfShiftDir, WINBOOL* noRegion) {
  if (noRegion) *noRegion = TRUE;
  return S_OK;
}

STDMETHODIMP HostRange::IsEmpty(TfEditCookie ec, WINBOOL* empty) {
  TSFHOST_FAULT(context_->env(), "ITfRange::IsEmpty");
  if (!empty) return E_INVALIDARG;
  *empty = FALSE;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  *empty = span_.start == span_.end;
  return S_OK;
}

// Read access suffices because only the range's offsets change, not the text.
STDMETHODIMP HostRange::Collapse(TfEditCookie ec, TfAnchor anchor) {
  TSFHOST_FAULT(context_->env(), "ITfRange::Collapse");
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  if (anchor == TF_ANCHOR_START)
    span_.end = span_.start;
  else
    span_.start = span_.end;
  return S_OK;
}

// Shared by the four comparison methods, which pass their own start or end as mine. The anchor
// picks the end of the other range, and the result is the sign of the difference: 3 against 5
// gives -1.
HRESULT HostRange::Compare(TfEditCookie ec, long mine, ITfRange* with, TfAnchor anchor, LONG* result) {
  if (!result) return E_INVALIDARG;
  *result = 0;
  HostRange* other = From(with);
  if (!other) return E_INVALIDARG;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  long theirs = anchor == TF_ANCHOR_START ? other->span_.start : other->span_.end;
  *result = mine < theirs ? -1 : (mine > theirs ? 1 : 0);
  return S_OK;
}

STDMETHODIMP HostRange::IsEqualStart(TfEditCookie ec, ITfRange* with, TfAnchor anchor, WINBOOL* equal) {
  TSFHOST_FAULT(context_->env(), "ITfRange::IsEqualStart");
  if (!equal) return E_INVALIDARG;
  LONG r = 0;
  // r starts at 0, which also means equal, so the result counts only if the call succeeded;
  // otherwise a failed comparison would report equality.
  HRESULT hr = Compare(ec, span_.start, with, anchor, &r);
  *equal = SUCCEEDED(hr) && r == 0;
  return hr;
}

STDMETHODIMP HostRange::IsEqualEnd(TfEditCookie ec, ITfRange* with, TfAnchor anchor, WINBOOL* equal) {
  TSFHOST_FAULT(context_->env(), "ITfRange::IsEqualEnd");
  if (!equal) return E_INVALIDARG;
  LONG r = 0;
  HRESULT hr = Compare(ec, span_.end, with, anchor, &r);
  *equal = SUCCEEDED(hr) && r == 0;
  return hr;
}

STDMETHODIMP HostRange::CompareStart(TfEditCookie ec, ITfRange* with, TfAnchor anchor, LONG* result) {
  TSFHOST_FAULT(context_->env(), "ITfRange::CompareStart");
  return Compare(ec, span_.start, with, anchor, result);
}

STDMETHODIMP HostRange::CompareEnd(TfEditCookie ec, ITfRange* with, TfAnchor anchor, LONG* result) {
  TSFHOST_FAULT(context_->env(), "ITfRange::CompareEnd");
  return Compare(ec, span_.end, with, anchor, result);
}

// A missing write lock is reported through *ok, not as an error; the length to insert is ignored.
STDMETHODIMP HostRange::AdjustForInsert(TfEditCookie ec, ULONG, WINBOOL* ok) {
  if (!ok) return E_INVALIDARG;
  *ok = SUCCEEDED(context_->CheckCookie(ec, true));
  return S_OK;
}

STDMETHODIMP HostRange::GetGravity(TfGravity* start, TfGravity* end) {
  if (!start || !end) return E_INVALIDARG;
  *start = span_.startForward ? TF_GRAVITY_FORWARD : TF_GRAVITY_BACKWARD;
  *end = span_.endForward ? TF_GRAVITY_FORWARD : TF_GRAVITY_BACKWARD;
  return S_OK;
}

STDMETHODIMP HostRange::SetGravity(TfEditCookie ec, TfGravity start, TfGravity end) {
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  // Anything other than TF_GRAVITY_FORWARD is stored as backward.
  span_.startForward = start == TF_GRAVITY_FORWARD;
  span_.endForward = end == TF_GRAVITY_FORWARD;
  return S_OK;
}

STDMETHODIMP HostRange::Clone(ITfRange** out) {
  TSFHOST_FAULT(context_->env(), "ITfRange::Clone");
  if (!out) return E_INVALIDARG;
  auto copy = Create(context_.Get(), span_.start, span_.end);
  // Create() takes only offsets, so the gravity of both ends is carried over by hand. The copy has
  // its own span and moves independently.
  copy->span_.startForward = span_.startForward;
  copy->span_.endForward = span_.endForward;
  *out = copy.Detach();
  return S_OK;
}

STDMETHODIMP HostRange::GetContext(ITfContext** out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<ITfContext*>(context_.Get());
  (*out)->AddRef();
  return S_OK;
}

}  // namespace tesselin::tsfhost
