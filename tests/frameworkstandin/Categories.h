// The framework's category manager as far as registering a text service
// needs it: a category of an item is recorded both ways under the text
// service's key ("Category\Category\{cat}\{item}" and
// "Category\Item\{item}\{cat}"). Everything else answers E_NOTIMPL.
#pragma once

#include <windows.h>
#include <msctf.h>

#include "tests/frameworkstandin/ServerCount.h"

namespace tesselin::standin {

class Categories final : public ITfCategoryMgr {
 public:
  Categories() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP RegisterCategory(REFCLSID clsid, REFGUID category, REFGUID item) override;
  STDMETHODIMP UnregisterCategory(REFCLSID clsid, REFGUID category, REFGUID item) override;
  STDMETHODIMP EnumCategoriesInItem(REFGUID, IEnumGUID**) override { return E_NOTIMPL; }
  STDMETHODIMP EnumItemsInCategory(REFGUID, IEnumGUID**) override { return E_NOTIMPL; }
  STDMETHODIMP FindClosestCategory(REFGUID, GUID*, const GUID**, ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP RegisterGUIDDescription(REFCLSID, REFGUID, const WCHAR*, ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP UnregisterGUIDDescription(REFCLSID, REFGUID) override { return E_NOTIMPL; }
  STDMETHODIMP GetGUIDDescription(REFGUID, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP RegisterGUIDDWORD(REFCLSID, REFGUID, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP UnregisterGUIDDWORD(REFCLSID, REFGUID) override { return E_NOTIMPL; }
  STDMETHODIMP GetGUIDDWORD(REFGUID, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP RegisterGUID(REFGUID, TfGuidAtom*) override { return E_NOTIMPL; }
  STDMETHODIMP GetGUID(TfGuidAtom, GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP IsEqualTfGuidAtom(TfGuidAtom, REFGUID, WINBOOL*) override { return E_NOTIMPL; }

 private:
  ~Categories() = default;
  LONG references_ = 1;
  ServerObject alive_;
};

}  // namespace tesselin::standin
