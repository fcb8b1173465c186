/*
 * Keeps text service profiles as registry records, with the machine hive holding the registration
 * and the user hive holding only a personal enable state. A service key has to be registered
 * before profiles can be added below it, and a profile has to exist before it can be enabled or
 * disabled. Adding and registering a profile share one writer, and both ways of removing it share
 * one remover, so the two interfaces work on the same records. The object caches nothing: each
 * query reads the registry afresh.
 */
#include "tests/frameworkstandin/Profiles.h"

#include <string>

#include "tests/frameworkstandin/TipRegistry.h"

namespace tesselin::standin {
namespace {

// The machine-wide profile record: description, icon and the default enable state.
HRESULT WriteProfile(REFCLSID clsid, LANGID language, REFGUID profile, const WCHAR* description,
                     ULONG descriptionLength, const WCHAR* iconFile, ULONG iconFileLength, ULONG iconIndex,
                     const DWORD* enabledByDefault) {
  std::wstring text, icon;
  // Both texts are checked before the registry is touched, so a bad argument leaves no partial
  // record.
  if (!TakeText(description, descriptionLength, &text) || !TakeText(iconFile, iconFileLength, &icon))
    return E_INVALIDARG;
  if (!KeyExists(HKEY_LOCAL_MACHINE, TipKeyPath(clsid))) return E_FAIL;  // Register comes first
  const std::wstring path = ProfileKeyPath(clsid, language, profile);
  if (HRESULT hr = CreateKey(HKEY_LOCAL_MACHINE, path); FAILED(hr)) return hr;
  if (HRESULT hr = WriteString(HKEY_LOCAL_MACHINE, path, L"Description", text); FAILED(hr)) return hr;
  if (HRESULT hr = WriteString(HKEY_LOCAL_MACHINE, path, L"IconFile", icon); FAILED(hr)) return hr;
  if (HRESULT hr = WriteDword(HKEY_LOCAL_MACHINE, path, L"IconIndex", iconIndex); FAILED(hr)) return hr;
  // With a null pointer no Enable value is written, and a value already in the key stays as it is.
  // IsEnabledLanguageProfile treats a missing value as enabled.
  if (enabledByDefault) return WriteDword(HKEY_LOCAL_MACHINE, path, L"Enable", *enabledByDefault);
  return S_OK;
}

// Removes the profile from both hives, then the language level and the level above it where they
// have become empty. Profiles of other languages keep the shared levels alive.
HRESULT RemoveProfile(REFCLSID clsid, LANGID language, REFGUID profile) {
  const std::wstring path = ProfileKeyPath(clsid, language, profile);
  const std::wstring languagePath = path.substr(0, path.rfind(L'\\'));
  const std::wstring profilesPath = languagePath.substr(0, languagePath.rfind(L'\\'));
  HRESULT hr = DeleteTree(HKEY_LOCAL_MACHINE, path);
  // The result is dropped because a user record exists only if the profile was enabled or disabled
  // for this user. The machine result decides what the caller gets.
  DeleteTree(HKEY_CURRENT_USER, path);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    // The language key sits inside the profiles key, so it must go first for the outer one to
    // become empty.
    DeleteIfEmpty(root, languagePath);
    DeleteIfEmpty(root, profilesPath);
  }
  return hr;
}

}  // namespace

STDMETHODIMP Profiles::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // IUnknown is reached through two bases, so a direct cast would be ambiguous. Answering it
  // through the same base each time also keeps the COM identity rule, that one object has one
  // IUnknown pointer.
  if (iid == IID_IUnknown || iid == IID_ITfInputProcessorProfiles)
    *out = static_cast<ITfInputProcessorProfiles*>(this);
  else if (iid == IID_ITfInputProcessorProfileMgr)
    *out = static_cast<ITfInputProcessorProfileMgr*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) Profiles::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) Profiles::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP Profiles::Register(REFCLSID clsid) { return CreateKey(HKEY_LOCAL_MACHINE, TipKeyPath(clsid)); }

// Deletes the whole service key in both hives, which takes profiles and category records below it
// along. Only the machine hive's result is returned.
STDMETHODIMP Profiles::Unregister(REFCLSID clsid) {
  DeleteTree(HKEY_CURRENT_USER, TipKeyPath(clsid));
  return DeleteTree(HKEY_LOCAL_MACHINE, TipKeyPath(clsid));
}

STDMETHODIMP Profiles::AddLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile,
                                          const WCHAR* description, ULONG descriptionLength, const WCHAR* iconFile,
                                          ULONG iconFileLength, ULONG iconIndex) {
  return WriteProfile(clsid, language, profile, description, descriptionLength, iconFile, iconFileLength, iconIndex,
                      nullptr);
}

STDMETHODIMP Profiles::RemoveLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile) {
  return RemoveProfile(clsid, language, profile);
}

// Writes this user's choice and leaves the machine default alone. The profile is looked up in the
// machine hive, since that is where its registration lives.
STDMETHODIMP Profiles::EnableLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile, WINBOOL enable) {
  const std::wstring path = ProfileKeyPath(clsid, language, profile);
  if (!KeyExists(HKEY_LOCAL_MACHINE, path)) return E_INVALIDARG;  // no such profile
  return WriteDword(HKEY_CURRENT_USER, path, L"Enable", enable ? 1 : 0);
}

STDMETHODIMP Profiles::IsEnabledLanguageProfile(REFCLSID clsid, LANGID language, REFGUID profile,
                                                WINBOOL* enabled) {
  if (!enabled) return E_INVALIDARG;
  const std::wstring path = ProfileKeyPath(clsid, language, profile);
  DWORD value = 0;
  // The user's value wins and the machine default is read only when there is none: user 0 with
  // machine 1 gives disabled, no user value with machine 1 gives enabled.
  if (!ReadDword(HKEY_CURRENT_USER, path, L"Enable", &value) && !ReadDword(HKEY_LOCAL_MACHINE, path, L"Enable", &value)) {
    // Reached only when neither hive has a value; this tells a profile without a state from one
    // that does not exist.
    if (!KeyExists(HKEY_LOCAL_MACHINE, path)) return E_INVALIDARG;
    value = 1;  // a profile without a recorded state is enabled
  }
  *enabled = value != 0;
  return S_OK;
}

// Changes the machine default, which has no effect for a user who already has a value of their
// own.
STDMETHODIMP Profiles::EnableLanguageProfileByDefault(REFCLSID clsid, LANGID language, REFGUID profile,
                                                      WINBOOL enable) {
  const std::wstring path = ProfileKeyPath(clsid, language, profile);
  if (!KeyExists(HKEY_LOCAL_MACHINE, path)) return E_INVALIDARG;
  return WriteDword(HKEY_LOCAL_MACHINE, path, L"Enable", enable ? 1 : 0);
}

// The substitute layout, preferred layout and flags are accepted but not recorded. Unlike
// AddLanguageProfile, this always passes a default state, so a repeated registration overwrites
// the earlier one.
STDMETHODIMP Profiles::RegisterProfile(REFCLSID clsid, LANGID language, REFGUID profile, const WCHAR* description,
                                       ULONG descriptionLength, const WCHAR* iconFile, ULONG iconFileLength,
                                       ULONG iconIndex, HKL, DWORD, WINBOOL enabledByDefault, DWORD) {
  const DWORD enable = enabledByDefault ? 1 : 0;
  return WriteProfile(clsid, language, profile, description, descriptionLength, iconFile, iconFileLength, iconIndex,
                      &enable);
}

// The flags choose this user or all users; a test prefix has one user.
STDMETHODIMP Profiles::UnregisterProfile(REFCLSID clsid, LANGID language, REFGUID profile, DWORD) {
  return RemoveProfile(clsid, language, profile);
}

}  // namespace tesselin::standin
