// ITfRange over a fake context's document. Every method checks the edit
// cookie (TF_E_NOLOCK outside a session, and for writes in a read session).
#pragma once

#include <msctf.h>

#include "tests/tsfhost/ComSupport.h"
#include "tests/tsfhost/TextDocument.h"

namespace tesselin::tsfhost {

// A forward declaration is enough because this header handles the context through pointers. The
// out-of-line constructor and destructor let ComPtr work on the complete type.
class HostContext;

// Private interface id through which the host recognises its own ranges.
inline constexpr GUID kHostRangeImpl = {0x8d1a43e2, 0x5f0c, 0x4b7e, {0x9a, 0x61, 0x2c, 0x3e, 0x7f, 0x0b, 0x9d, 0x15}};

// A range is a pair of anchors, not a copy of text, so what it covers can change when someone else
// edits the document.
class HostRange final : public ITfRange {
 public:
  static ComPtr<HostRange> Create(HostContext* context, long start, long end);
  // The host's range behind an interface pointer, or null for a foreign one.
  static HostRange* From(ITfRange* range);

  // Gives direct access to the anchors without an edit cookie, so host code and tests can read or
  // move them outside a session.
  Span& span() { return span_; }
  const Span& span() const { return span_; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // ITfRange
  STDMETHODIMP GetText(TfEditCookie ec, DWORD flags, WCHAR* text, ULONG max, ULONG* count) override;
  // The tests expect the range to cover the new text afterwards, and an empty text to delete the
  // old one and leave the range empty.
  STDMETHODIMP SetText(TfEditCookie ec, DWORD flags, const WCHAR* text, LONG count) override;
  STDMETHODIMP GetFormattedText(TfEditCookie ec, IDataObject** out) override;
  STDMETHODIMP GetEmbedded(TfEditCookie ec, REFGUID service, REFIID riid, IUnknown** out) override;
  STDMETHODIMP InsertEmbedded(TfEditCookie ec, DWORD flags, IDataObject* data) override;
  // moved receives the signed distance really covered: from position 6, a request of -64 reports
  // -6.
  STDMETHODIMP ShiftStart(TfEditCookie ec, LONG requested, LONG* moved, const TF_HALTCOND* halt) override;
  STDMETHODIMP ShiftEnd(TfEditCookie ec, LONG requested, LONG* moved, const TF_HALTCOND* halt) override;
  STDMETHODIMP ShiftStartToRange(TfEditCookie ec, ITfRange* range, TfAnchor anchor) override;
  STDMETHODIMP ShiftEndToRange(TfEditCookie ec, ITfRange* range, TfAnchor anchor) override;
  STDMETHODIMP ShiftStartRegion(TfEditCookie ec, TfShiftDir dir, WINBOOL* noRegion) override;
  STDMETHODIMP ShiftEndRegion(TfEditCookie ec, TfShiftDir dir, WINBOOL* noRegion) override;
  STDMETHODIMP IsEmpty(TfEditCookie ec, WINBOOL* empty) override;
  STDMETHODIMP Collapse(TfEditCookie ec, TfAnchor anchor) override;
  STDMETHODIMP IsEqualStart(TfEditCookie ec, ITfRange* with, TfAnchor anchor, WINBOOL* equal) override;
  STDMETHODIMP IsEqualEnd(TfEditCookie ec, ITfRange* with, TfAnchor anchor, WINBOOL* equal) override;
  STDMETHODIMP CompareStart(TfEditCookie ec, ITfRange* with, TfAnchor anchor, LONG* result) override;
  STDMETHODIMP CompareEnd(TfEditCookie ec, ITfRange* with, TfAnchor anchor, LONG* result) override;
  STDMETHODIMP AdjustForInsert(TfEditCookie ec, ULONG insert, WINBOOL* ok) override;
  STDMETHODIMP GetGravity(TfGravity* start, TfGravity* end) override;
  STDMETHODIMP SetGravity(TfEditCookie ec, TfGravity start, TfGravity end) override;
  STDMETHODIMP Clone(ITfRange** out) override;
  STDMETHODIMP GetContext(ITfContext** out) override;

 private:
  HostRange(HostContext* context, long start, long end);
  // Private, so a range cannot live on the stack or be deleted from outside; its lifetime belongs
  // to the reference count.
  ~HostRange();
  // The tests expect the sign of the order: -1 for position 0 against 11, 1 the other way round, 0
  // when equal.
  HRESULT Compare(TfEditCookie ec, long mine, ITfRange* with, TfAnchor anchor, LONG* result);

  RefCount refs_;
  ComPtr<HostContext> context_;
  // TextDocument::Attach stores a raw pointer, so an attached span must keep its address and be
  // detached before it is destroyed.
  Span span_;
};

}  // namespace tesselin::tsfhost
