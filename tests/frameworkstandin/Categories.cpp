/*
 * Records category registrations as pairs of mirrored registry keys under the text service's
 * machine-wide key, and removes them again. Both operations derive their two paths from the same
 * helper, so what one call creates the other can find. Removal then works upwards from the deleted
 * leaves, clearing parent levels that are left empty. The object itself is reference counted and
 * holds no registration state, so separate instances see the same records.
 */
#include "tests/frameworkstandin/Categories.h"

#include <string>

#include "tests/frameworkstandin/TipRegistry.h"

namespace tesselin::standin {
namespace {

struct CategoryPaths {
  std::wstring byCategory;  // ...\Category\Category\{cat}\{item}
  std::wstring byItem;      // ...\Category\Item\{item}\{cat}
};

// Both paths end in the same two GUIDs in opposite order, so a registration can be looked up from
// either side.
CategoryPaths PathsOf(REFCLSID clsid, REFGUID category, REFGUID item) {
  const std::wstring base = TipKeyPath(clsid) + L"\\Category";
  return {base + L"\\Category\\" + GuidText(category) + L"\\" + GuidText(item),
          base + L"\\Item\\" + GuidText(item) + L"\\" + GuidText(category)};
}

std::wstring Parent(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

}  // namespace

STDMETHODIMP Categories::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_ITfCategoryMgr) return E_NOINTERFACE;
  *out = static_cast<ITfCategoryMgr*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) Categories::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) Categories::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP Categories::RegisterCategory(REFCLSID clsid, REFGUID category, REFGUID item) {
  const CategoryPaths paths = PathsOf(clsid, category, item);
  if (HRESULT hr = CreateKey(HKEY_LOCAL_MACHINE, paths.byCategory); FAILED(hr)) return hr;
  return CreateKey(HKEY_LOCAL_MACHINE, paths.byItem);
}

STDMETHODIMP Categories::UnregisterCategory(REFCLSID clsid, REFGUID category, REFGUID item) {
  const CategoryPaths paths = PathsOf(clsid, category, item);
  HRESULT hr = DeleteTree(HKEY_LOCAL_MACHINE, paths.byCategory);
  // The second tree is deleted even if the first deletion failed; the first failure is the one
  // returned.
  if (HRESULT second = DeleteTree(HKEY_LOCAL_MACHINE, paths.byItem); SUCCEEDED(hr)) hr = second;
  // Tidy the levels that this registration alone may have made.
  for (const std::wstring& leaf : {paths.byCategory, paths.byItem}) {
    const std::wstring parent = Parent(leaf);
    // Child before parent: the {cat} or {item} level has to go before the level above it can be
    // empty.
    DeleteIfEmpty(HKEY_LOCAL_MACHINE, parent);
    DeleteIfEmpty(HKEY_LOCAL_MACHINE, Parent(parent));
  }
  // Three steps up from {cat} is the outer "Category" key shared by both branches, so it comes
  // last, after both have been tidied.
  DeleteIfEmpty(HKEY_LOCAL_MACHINE, Parent(Parent(Parent(paths.byItem))));
  return hr;
}

}  // namespace tesselin::standin
