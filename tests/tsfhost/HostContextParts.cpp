/*
 * Implements the COM objects through which a text service looks at a fake context: a view, a span
 * enumerator, a record of one change, and the input-scope property with its value object. Cookies,
 * extents, the window and the property's scopes are asked of the context at the time of the call,
 * while spans and change data are copies taken at construction. An edit record feeds the
 * enumerator, and the enumerator turns spans into live ranges. Methods with a named fault point
 * test it first, before they check arguments or write outputs.
 */
#include "tests/tsfhost/HostContextParts.h"

#include <algorithm>

#include "tests/tsfhost/HostContext.h"
#include "tests/tsfhost/HostRange.h"

namespace tesselin::tsfhost {

// ---- View -------------------------------------------------------------------

HostView::HostView(HostContext* context) : context_(context) {}


STDMETHODIMP HostView::GetRangeFromPoint(TfEditCookie, const POINT*, DWORD, ITfRange** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// HostRange::From() resolves the range to this host's own class, so a null or foreign range gives
// E_INVALIDARG. Read access is enough, and both outputs stay untouched on failure.
STDMETHODIMP HostView::GetTextExt(TfEditCookie ec, ITfRange* range, RECT* rect, WINBOOL* clipped) {
  TSFHOST_FAULT(context_->env(), "ITfContextView::GetTextExt");
  if (!rect || !clipped) return E_INVALIDARG;
  HostRange* r = HostRange::From(range);
  if (!r) return E_INVALIDARG;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  *rect = context_->ExtentFor(r->span().start, r->span().end);
  *clipped = context_->extentClipped();
  return S_OK;
}

STDMETHODIMP HostView::GetScreenExt(RECT* rect) {
  if (!rect) return E_INVALIDARG;
  *rect = {};
  // With no window the rectangle stays all zero and the call still succeeds.
  if (context_->window()) GetWindowRect(context_->window(), rect);
  return S_OK;
}

STDMETHODIMP HostView::GetWnd(HWND* window) {
  TSFHOST_FAULT(context_->env(), "ITfContextView::GetWnd");
  if (!window) return E_INVALIDARG;
  *window = context_->window();
  return S_OK;
}

// ---- Range enumeration --------------------------------------------------------

HostRangeEnum::HostRangeEnum(HostContext* context, std::vector<Span> spans)
    : context_(context), spans_(std::move(spans)) {}


STDMETHODIMP HostRangeEnum::Clone(IEnumTfRanges** out) {
  if (!out) return E_INVALIDARG;
  auto* copy = new HostRangeEnum(context_.Get(), spans_);
  // The copy continues from the same position, and from then on the two advance independently.
  copy->next_ = next_;
  *out = copy;
  return S_OK;
}

STDMETHODIMP HostRangeEnum::Next(ULONG count, ITfRange** ranges, ULONG* fetched) {
  TSFHOST_FAULT(context_->env(), "IEnumTfRanges::Next");
  if (!ranges) return E_INVALIDARG;
  ULONG n = 0;
  while (n < count && next_ < spans_.size()) {
    const Span& s = spans_[next_++];
    // Detach() hands the reference to the caller, who must release each range. Offsets are clamped
    // to the document as it is now, not as it was when the span was recorded.
    ranges[n++] = HostRange::Create(context_.Get(), s.start, s.end).Detach();
  }
  if (fetched) *fetched = n;
  // With three spans and a count of 2, the first call yields two ranges and S_OK, the second
  // yields one and S_FALSE.
  return n == count ? S_OK : S_FALSE;
}

STDMETHODIMP HostRangeEnum::Reset() {
  next_ = 0;
  return S_OK;
}

STDMETHODIMP HostRangeEnum::Skip(ULONG count) {
  next_ = std::min(spans_.size(), next_ + count);
  return next_ < spans_.size() ? S_OK : S_FALSE;
}

// ---- Edit record ----------------------------------------------------------------

HostEditRecord::HostEditRecord(HostContext* context, ChangeRecord change) : context_(context), change_(change) {}


STDMETHODIMP HostEditRecord::GetSelectionStatus(WINBOOL* changed) {
  TSFHOST_FAULT(context_->env(), "ITfEditRecord::GetSelectionStatus");
  if (!changed) return E_INVALIDARG;
  *changed = change_.selectionChanged;
  return S_OK;
}

STDMETHODIMP HostEditRecord::GetTextAndPropertyUpdates(DWORD flags, const GUID**, ULONG, IEnumTfRanges** out) {
  TSFHOST_FAULT(context_->env(), "ITfEditRecord::GetTextAndPropertyUpdates");
  if (!out) return E_INVALIDARG;
  std::vector<Span> spans;
  // Property GUIDs play no part here. If text was not asked for or did not change, the caller gets
  // an empty enumerator rather than an error.
  if ((flags & TF_GTP_INCL_TEXT) && change_.textChanged)
    spans.push_back({change_.changedStart, change_.changedEnd, false, true});
  *out = new HostRangeEnum(context_.Get(), std::move(spans));
  return S_OK;
}

// ---- Input scope --------------------------------------------------------------------


STDMETHODIMP HostInputScope::GetInputScopes(InputScope** scopes, UINT* count) {
  if (!scopes || !count) return E_INVALIDARG;
  *scopes = nullptr;
  *count = 0;
  // An empty list is a success with a null pointer, so callers must go by the count.
  if (scopes_.empty()) return S_OK;
  // The caller frees the array with CoTaskMemFree, hence this allocator. Both outputs are set only
  // after the copy, so a failed allocation leaves null and zero.
  auto* list = static_cast<InputScope*>(CoTaskMemAlloc(sizeof(InputScope) * scopes_.size()));
  if (!list) return E_OUTOFMEMORY;
  std::copy(scopes_.begin(), scopes_.end(), list);
  *scopes = list;
  *count = static_cast<UINT>(scopes_.size());
  return S_OK;
}

// This and the three getters below clear their outputs before refusing, so a caller that frees
// them regardless finds null.
STDMETHODIMP HostInputScope::GetPhrase(BSTR** phrases, UINT* count) {
  if (phrases) *phrases = nullptr;
  if (count) *count = 0;
  return E_NOTIMPL;
}
STDMETHODIMP HostInputScope::GetRegularExpression(BSTR* out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP HostInputScope::GetSRGS(BSTR* out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP HostInputScope::GetXML(BSTR* out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HostInputScopeProperty::HostInputScopeProperty(HostContext* context) : context_(context) {}


STDMETHODIMP HostInputScopeProperty::GetType(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  *guid = kInputScopeProperty;
  return S_OK;
}

STDMETHODIMP HostInputScopeProperty::EnumRanges(TfEditCookie, IEnumTfRanges** out, ITfRange*) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP HostInputScopeProperty::GetValue(TfEditCookie ec, ITfRange* range, VARIANT* value) {
  TSFHOST_FAULT(context_->env(), "ITfReadOnlyProperty::GetValue");
  if (!value) return E_INVALIDARG;
  // Initialised before the remaining checks so that VariantClear works on the value after any
  // return below.
  VariantInit(value);
  // The range is only checked for its type; its position does not affect the answer.
  if (!HostRange::From(range)) return E_INVALIDARG;
  if (HRESULT hr = context_->CheckCookie(ec, false); FAILED(hr)) return hr;
  const auto& scopes = context_->inputScopes();
  if (!scopes) return S_OK;  // VT_EMPTY: no scope set for this text
  value->vt = VT_UNKNOWN;
  // The variant takes over the new object's reference, which VariantClear releases. The scopes are
  // copied, so a later SetInputScopes() does not alter a value already handed out. A list that is
  // set but empty still produces an object here.
  value->punkVal = static_cast<ITfInputScope*>(new HostInputScope(*scopes));
  return S_OK;
}

STDMETHODIMP HostInputScopeProperty::GetContext(ITfContext** out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<ITfContext*>(context_.Get());
  (*out)->AddRef();
  return S_OK;
}

}  // namespace tesselin::tsfhost
