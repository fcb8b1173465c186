// The small objects a fake context hands out: its view, edit records with
// their range enumerations, and the input-scope property.
#pragma once

#include <inputscope.h>
#include <msctf.h>

#include <vector>

#include "tests/tsfhost/ComSupport.h"
#include "tests/tsfhost/TextDocument.h"
#include "textservice/win/TsfDeclarations.h"

namespace tesselin::tsfhost {

// Named here only through pointers; the constructors that take one are defined in the .cpp, which
// includes the full class.
class HostContext;

// GUID_PROP_INPUTSCOPE {1713DD5A-68E7-4A5B-9AF6-592A595C778D}
inline constexpr GUID kInputScopeProperty = {0x1713dd5a, 0x68e7, 0x4a5b, {0x9a, 0xf6, 0x59, 0x2a, 0x59, 0x5c, 0x77, 0x8d}};

// Keeps nothing but the context, so all views of one context give the same answers.
class HostView final : public ComObject<ITfContextView> {
 public:
  explicit HostView(HostContext* context);
  STDMETHODIMP GetRangeFromPoint(TfEditCookie ec, const POINT* pt, DWORD flags, ITfRange** out) override;
  STDMETHODIMP GetTextExt(TfEditCookie ec, ITfRange* range, RECT* rect, WINBOOL* clipped) override;
  STDMETHODIMP GetScreenExt(RECT* rect) override;
  STDMETHODIMP GetWnd(HWND* window) override;

 private:
  ComPtr<HostContext> context_;
};

// Walks a fixed list of spans. Range objects are made on demand in Next(), so a span that is never
// fetched never becomes a range.
class HostRangeEnum final : public ComObject<IEnumTfRanges> {
 public:
  HostRangeEnum(HostContext* context, std::vector<Span> spans);
  STDMETHODIMP Clone(IEnumTfRanges** out) override;
  STDMETHODIMP Next(ULONG count, ITfRange** ranges, ULONG* fetched) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Skip(ULONG count) override;

 private:
  ComPtr<HostContext> context_;
  std::vector<Span> spans_;
  // Index of the next span to hand out; equal to spans_.size() once the enumeration is finished.
  size_t next_ = 0;
};

// Holds the change by value, so a record that a sink keeps still describes its own edit after
// later ones.
class HostEditRecord final : public ComObject<ITfEditRecord> {
 public:
  HostEditRecord(HostContext* context, ChangeRecord change);
  STDMETHODIMP GetSelectionStatus(WINBOOL* changed) override;
  STDMETHODIMP GetTextAndPropertyUpdates(DWORD flags, const GUID** props, ULONG count, IEnumTfRanges** out) override;

 private:
  ComPtr<HostContext> context_;
  ChangeRecord change_;
};

// Owns its list and has no link to the context, so reading it needs no edit cookie.
class HostInputScope final : public ComObject<ITfInputScope> {
 public:
  explicit HostInputScope(std::vector<InputScope> scopes) : scopes_(std::move(scopes)) {}
  STDMETHODIMP GetInputScopes(InputScope** scopes, UINT* count) override;
  STDMETHODIMP GetPhrase(BSTR** phrases, UINT* count) override;
  STDMETHODIMP GetRegularExpression(BSTR* out) override;
  STDMETHODIMP GetSRGS(BSTR* out) override;
  STDMETHODIMP GetXML(BSTR* out) override;

 private:
  std::vector<InputScope> scopes_;
};

// Bound to the context rather than to a stretch of text: every range of this host gets the same
// scopes.
class HostInputScopeProperty final : public ComObject<ITfReadOnlyProperty> {
 public:
  explicit HostInputScopeProperty(HostContext* context);
  STDMETHODIMP GetType(GUID* guid) override;
  STDMETHODIMP EnumRanges(TfEditCookie ec, IEnumTfRanges** out, ITfRange* target) override;
  STDMETHODIMP GetValue(TfEditCookie ec, ITfRange* range, VARIANT* value) override;
  STDMETHODIMP GetContext(ITfContext** out) override;

 private:
  ComPtr<HostContext> context_;
};

}  // namespace tesselin::tsfhost
