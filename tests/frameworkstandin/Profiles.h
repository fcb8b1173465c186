// The framework's profile objects (ITfInputProcessorProfiles and its
// ITfInputProcessorProfileMgr) as far as registering a text service needs
// them: each call leaves the record in the registry that the framework keeps.
// Everything else answers E_NOTIMPL.
#pragma once

#include <windows.h>
#include <msctf.h>

#include "tests/frameworkstandin/ServerCount.h"

namespace tesselin::standin {

// One object serves both interfaces with a single reference count, so a pointer to either keeps
// the whole object alive. Each IUnknown method is declared once and overrides the one inherited
// through both bases.
class Profiles final : public ITfInputProcessorProfiles, public ITfInputProcessorProfileMgr {
 public:
  Profiles() = default;

  // Hands out either interface or IUnknown with a reference added, which the caller must release.
  // For any other interface *out is set to null.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // ITfInputProcessorProfiles
  STDMETHODIMP Register(REFCLSID clsid) override;
  // Also succeeds in removing profiles that were not removed one by one, as they lie below the
  // service key.
  STDMETHODIMP Unregister(REFCLSID clsid) override;
  // Needs an earlier Register for the same clsid, else it returns E_FAIL. The lengths go with the
  // texts, and a text that cannot be taken gives E_INVALIDARG.
  STDMETHODIMP AddLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile, const WCHAR* description,
                                  ULONG descriptionLength, const WCHAR* iconFile, ULONG iconFileLength,
                                  ULONG iconIndex) override;
  STDMETHODIMP RemoveLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile) override;
  // The stubs return without touching their out parameters, so a caller must check the result
  // before reading them.
  STDMETHODIMP EnumInputProcessorInfo(IEnumGUID**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDefaultLanguageProfile(LANGID, REFGUID, CLSID*, GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP SetDefaultLanguageProfile(LANGID, REFCLSID, REFGUID) override { return E_NOTIMPL; }
  STDMETHODIMP ActivateLanguageProfile(REFCLSID, LANGID, REFGUID) override { return E_NOTIMPL; }
  STDMETHODIMP GetActiveLanguageProfile(REFCLSID, LANGID*, GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetLanguageProfileDescription(REFCLSID, LANGID, REFGUID, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCurrentLanguage(LANGID*) override { return E_NOTIMPL; }
  STDMETHODIMP ChangeCurrentLanguage(LANGID) override { return E_NOTIMPL; }
  STDMETHODIMP GetLanguageList(LANGID**, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP EnumLanguageProfiles(LANGID, IEnumTfLanguageProfiles**) override { return E_NOTIMPL; }
  // Sets the state for the current user only; an unknown profile gives E_INVALIDARG.
  STDMETHODIMP EnableLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile, WINBOOL enable) override;
  // Writes *enabled only on success; a null pointer or an unknown profile gives E_INVALIDARG.
  STDMETHODIMP IsEnabledLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile,
                                        WINBOOL* enabled) override;
  // Sets the state that holds for users who have made no choice through EnableLanguageProfile.
  STDMETHODIMP EnableLanguageProfileByDefault(REFCLSID clsid, LANGID language, REFGUID profile,
                                              WINBOOL enable) override;
  STDMETHODIMP SubstituteKeyboardLayout(REFCLSID, LANGID, REFGUID, HKL) override { return E_NOTIMPL; }

  // ITfInputProcessorProfileMgr
  STDMETHODIMP ActivateProfile(DWORD, LANGID, REFCLSID, REFGUID, HKL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateProfile(DWORD, LANGID, REFCLSID, REFGUID, HKL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetProfile(DWORD, LANGID, REFCLSID, REFGUID, HKL, TF_INPUTPROCESSORPROFILE*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP EnumProfiles(LANGID, IEnumTfInputProcessorProfiles**) override { return E_NOTIMPL; }
  STDMETHODIMP ReleaseInputProcessor(REFCLSID, DWORD) override { return E_NOTIMPL; }
  // Does the work of AddLanguageProfile and EnableLanguageProfileByDefault in one call, and
  // likewise needs Register first.
  STDMETHODIMP RegisterProfile(REFCLSID clsid, LANGID language, REFGUID profile, const WCHAR* description,
                               ULONG descriptionLength, const WCHAR* iconFile, ULONG iconFileLength,
                               ULONG iconIndex, HKL substitute, DWORD preferredLayout, WINBOOL enabledByDefault,
                               DWORD flags) override;
  // Has the same effect as RemoveLanguageProfile, whatever flags are given.
  STDMETHODIMP UnregisterProfile(REFCLSID clsid, LANGID language, REFGUID profile, DWORD flags) override;
  STDMETHODIMP GetActiveProfile(REFGUID, TF_INPUTPROCESSORPROFILE*) override { return E_NOTIMPL; }

 private:
  // Private so that the object cannot live on the stack or be deleted from outside; Release is the
  // one place that destroys it.
  ~Profiles() = default;
  // Starts at 1 for the creator, who must call Release once after handing out interfaces.
  LONG references_ = 1;
  ServerObject alive_;
};

}  // namespace tesselin::standin
