#include "textservice/win/Registration.h"

#include <msctf.h>
#include <objbase.h>

#include "common/win/ComBoundary.h"
#include "common/win/ServiceIds.h"
#include "common/win/WinHandles.h"
#include "textservice/win/ComRef.h"
#include "textservice/win/Module.h"

namespace tesselin {
namespace {

constexpr wchar_t kDisplayName[] = L"Kandrel";
constexpr DWORD kAllProfiles = 0x00000002;  // TF_URP_ALLPROFILES

// GUID_TFCAT_TIPCAP_SYSTRAYSUPPORT {25504FB4-7BAB-4BC1-9C69-CF81890F0EF5}
constexpr GUID kSystraySupportCategory = {0x25504fb4, 0x7bab, 0x4bc1, {0x9c, 0x69, 0xcf, 0x81, 0x89, 0x0f, 0x0e, 0xf5}};

// The profile's icon: the tray program's, installed beside the DLL (its
// first icon group).
std::u16string ProfileIconFile() { return ServerFolder() + u"TesselinTray.exe"; }

class FrameworkRegistrar final : public ProfileRegistrar {
 public:
  FrameworkRegistrar(ComRef<ITfInputProcessorProfiles> profiles, ComRef<ITfInputProcessorProfileMgr> manager,
                     ComRef<ITfCategoryMgr> categories)
      : profiles_(std::move(profiles)), manager_(std::move(manager)), categories_(std::move(categories)) {}

  HRESULT Register(const CLSID& clsid) override { return profiles_->Register(clsid); }
  HRESULT Unregister(const CLSID& clsid) override { return profiles_->Unregister(clsid); }
  HRESULT AddLanguageProfile(const CLSID& clsid, LANGID language, const GUID& profile,
                             std::u16string_view description) override {
    const std::u16string icon = ProfileIconFile();
    return profiles_->AddLanguageProfile(clsid, language, profile, WideData(description),
                                         static_cast<ULONG>(description.size()), WidePtr(icon),
                                         static_cast<ULONG>(icon.size()), 0);
  }
  HRESULT EnableLanguageProfile(const CLSID& clsid, LANGID language, const GUID& profile, bool enable) override {
    return profiles_->EnableLanguageProfile(clsid, language, profile, enable ? TRUE : FALSE);
  }
  HRESULT RegisterProfile(const CLSID& clsid, LANGID language, const GUID& profile, std::u16string_view description,
                          DWORD flags) override {
    const std::u16string icon = ProfileIconFile();
    return manager_->RegisterProfile(clsid, language, profile, WideData(description),
                                     static_cast<ULONG>(description.size()), WidePtr(icon),
                                     static_cast<ULONG>(icon.size()), 0, nullptr, 0, TRUE, flags);
  }
  HRESULT UnregisterProfile(const CLSID& clsid, LANGID language, const GUID& profile, DWORD flags) override {
    return manager_->UnregisterProfile(clsid, language, profile, flags);
  }
  HRESULT RegisterCategory(const CLSID& clsid, const GUID& category, const GUID& item) override {
    return categories_->RegisterCategory(clsid, category, item);
  }
  HRESULT UnregisterCategory(const CLSID& clsid, const GUID& category, const GUID& item) override {
    return categories_->UnregisterCategory(clsid, category, item);
  }

 private:
  ComRef<ITfInputProcessorProfiles> profiles_;
  ComRef<ITfInputProcessorProfileMgr> manager_;
  ComRef<ITfCategoryMgr> categories_;
};

// CoInitialize for one pass; balanced only when it succeeded.
class ComApartment {
 public:
  ComApartment() : result_(CoInitialize(nullptr)) {}
  ~ComApartment() {
    // S_FALSE from an already initialized thread counts as success and needs its own
    // CoUninitialize; RPC_E_CHANGED_MODE took no reference, so a call here would undo someone
    // else's.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // A thread already in another apartment model can still make the objects.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

HRESULT WriteString(HKEY key, const wchar_t* name, const std::wstring& value) {
  // REG_SZ data is sized in bytes with its terminator: the nine characters of Apartment give (9 +
  // 1) * 2 = 20.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return HRESULT_FROM_WIN32(
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes));
}

HRESULT CreateKey(const std::wstring& path, RegKey& key) {
  // Opens the key when it already exists, so registering again overwrites the old values.
  const LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_WRITE, nullptr, key.Receive(), nullptr);
  return HRESULT_FROM_WIN32(status);
}

HRESULT WriteServerKeys(const CLSID& clsid, const std::wstring& modulePath) {
  const std::wstring path = ServerKeyPath(clsid);
  RegKey server;
  if (HRESULT hr = CreateKey(path, server); FAILED(hr)) return hr;
  // A null name writes the key's default value; under InprocServer32 that is the DLL path COM
  // loads.
  if (HRESULT hr = WriteString(server.Get(), nullptr, kDisplayName); FAILED(hr)) return hr;
  RegKey inproc;
  if (HRESULT hr = CreateKey(path + L"\\InprocServer32", inproc); FAILED(hr)) return hr;
  if (HRESULT hr = WriteString(inproc.Get(), nullptr, modulePath); FAILED(hr)) return hr;
  // Apartment makes COM create the objects in single-threaded apartments, so calls to one object
  // arrive on its own thread.
  return WriteString(inproc.Get(), L"ThreadingModel", L"Apartment");
}

// Takes the key with all its subkeys, InprocServer32 included; a key that does not exist is no
// matter, as the result is dropped.
void DeleteServerKeys(const CLSID& clsid) { RegDeleteTreeW(HKEY_LOCAL_MACHINE, ServerKeyPath(clsid).c_str()); }

// The older German keyboard registration; every result is ignored.
void RemoveLegacyKeyboard(ProfileRegistrar& registrar, const RegistrationIds& ids) {
  registrar.UnregisterCategory(ids.legacyKeyboard, GUID_TFCAT_TIP_KEYBOARD, ids.legacyKeyboard);
  registrar.UnregisterProfile(ids.legacyKeyboard, kGermanLangId, ids.legacyProfile, kAllProfiles);
  registrar.Unregister(ids.legacyKeyboard);
  DeleteServerKeys(ids.legacyKeyboard);
}

// Everything registration may have made, in the order of its undo.
void RemoveRegistration(ProfileRegistrar& registrar, const RegistrationIds& ids) {
  // Results are ignored because the undo can follow a failure at any step, when later entries were
  // never made. The class is unregistered after the categories and the profile that refer to it.
  registrar.UnregisterCategory(ids.textService, GUID_TFCAT_TIP_SPEECH, ids.textService);
  registrar.UnregisterCategory(ids.textService, kSystraySupportCategory, ids.textService);
  registrar.UnregisterProfile(ids.textService, kAnyLanguage, ids.profile, kAllProfiles);
  registrar.Unregister(ids.textService);
  RemoveLegacyKeyboard(registrar, ids);
}

// The framework's part in its own apartment with its own objects, then the server keys.
void RemoveEverything(const RegistrationIds& ids, const RegistrarFactory& registrars) {
  {
    // Declared before the registrar, so the framework objects are released before CoUninitialize
    // runs.
    ComApartment apartment;
    HRESULT ignored = S_OK;
    if (apartment.usable()) {
      if (std::unique_ptr<ProfileRegistrar> registrar = registrars(&ignored)) RemoveRegistration(*registrar, ids);
    }
  }
  // Runs even when no usable apartment or registrar could be had, so the server keys do not depend
  // on the framework part.
  DeleteServerKeys(ids.textService);
}

// Stops at the first failure and returns it without cleaning up; RegisterServer does the undo. The
// class comes first, since the profile and categories are attached to it, and the profile is added
// before it is enabled.
HRESULT RegisterProfileAndCategories(ProfileRegistrar& registrar, const RegistrationIds& ids) {
  registrar.Unregister(ids.textService);  // a stale registration is replaced
  if (HRESULT hr = registrar.Register(ids.textService); FAILED(hr)) return hr;
  if (HRESULT hr = registrar.AddLanguageProfile(ids.textService, kAnyLanguage, ids.profile, u"Kandrel"); FAILED(hr))
    return hr;
  if (HRESULT hr = registrar.EnableLanguageProfile(ids.textService, kAnyLanguage, ids.profile, true); FAILED(hr))
    return hr;
  if (HRESULT hr = registrar.RegisterProfile(ids.textService, kAnyLanguage, ids.profile, u"Kandrel",
                                             kRegisterProfileFlags);
      FAILED(hr))
    return hr;
  if (HRESULT hr = registrar.RegisterCategory(ids.textService, GUID_TFCAT_TIP_SPEECH, ids.textService); FAILED(hr))
    return hr;
  return registrar.RegisterCategory(ids.textService, kSystraySupportCategory, ids.textService);
}

RegistrationIds ServiceRegistrationIds() {
  // All four are GUIDs, so a swapped order would compile; it must follow the members of
  // RegistrationIds.
  return {kTextServiceClsid, kTextServiceProfile, kLegacyKeyboardClsid, kLegacyKeyboardProfile};
}

std::wstring ServerModulePath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(ServerModule(), path, MAX_PATH);
  // A return of MAX_PATH means the path was cut off: 260 gives an empty string, which
  // RegisterServer rejects before touching the registry, while 259 is kept.
  return std::wstring(path, length < MAX_PATH ? length : 0);
}

}  // namespace

std::wstring ServerKeyPath(const CLSID& clsid) {
  // A GUID in braces takes 38 characters plus the terminator, so 40 is enough.
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"Software\\Classes\\CLSID\\") + text;
}

std::unique_ptr<ProfileRegistrar> CreateFrameworkRegistrar(HRESULT* error) {
  ComRef<ITfInputProcessorProfiles> profiles;
  HRESULT hr = CoCreateInstance(CLSID_TF_InputProcessorProfiles, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITfInputProcessorProfiles, reinterpret_cast<void**>(profiles.Put()));
  ComRef<ITfInputProcessorProfileMgr> manager;
  if (SUCCEEDED(hr))
    hr = profiles->QueryInterface(IID_ITfInputProcessorProfileMgr, reinterpret_cast<void**>(manager.Put()));
  ComRef<ITfCategoryMgr> categories;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(CLSID_TF_CategoryMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ITfCategoryMgr,
                          reinterpret_cast<void**>(categories.Put()));
  if (FAILED(hr) || !profiles || !manager || !categories) {
    // Success with a null pointer is turned into E_NOINTERFACE, so a null registrar does not come
    // with a success code.
    if (error) *error = FAILED(hr) ? hr : E_NOINTERFACE;
    return nullptr;
  }
  return std::make_unique<FrameworkRegistrar>(std::move(profiles), std::move(manager), std::move(categories));
}

HRESULT RegisterServer(const RegistrationIds& ids, const std::wstring& modulePath, const RegistrarFactory& registrars) {
  if (modulePath.empty()) return E_UNEXPECTED;
  if (HRESULT hr = WriteServerKeys(ids.textService, modulePath); FAILED(hr)) return hr;

  HRESULT failure = S_OK;
  {
    ComApartment apartment;
    if (!apartment.usable()) return apartment.result();
    // Starts as a failure, and a success code is turned into E_FAIL below, so a factory that
    // returns null cannot make registration look successful.
    HRESULT made = E_FAIL;
    std::unique_ptr<ProfileRegistrar> registrar = registrars(&made);
    if (!registrar) {
      // Without the framework's objects nothing can be registered: leave no half registration behind.
      DeleteServerKeys(ids.textService);
      return FAILED(made) ? made : E_FAIL;
    }
    RemoveLegacyKeyboard(*registrar, ids);
    // The result is only stored here, so that the registrar and the apartment are gone before
    // RemoveEverything opens its own.
    failure = RegisterProfileAndCategories(*registrar, ids);
  }
  if (SUCCEEDED(failure)) return S_OK;

  // Undo in a fresh apartment, with fresh objects.
  RemoveEverything(ids, registrars);
  // The first failing step's code is returned; failures during the undo do not replace it.
  return failure;
}

HRESULT UnregisterServer(const RegistrationIds& ids, const RegistrarFactory& registrars) {
  RemoveEverything(ids, registrars);
  return S_OK;
}

}  // namespace tesselin

extern "C" HRESULT __stdcall DllRegisterServer() {
  // Binds the fixed ids, this DLL's own path and the framework's factory to RegisterServer, which
  // takes them all as arguments.
  return tesselin::CallAtBoundary([] {
    return tesselin::RegisterServer(tesselin::ServiceRegistrationIds(), tesselin::ServerModulePath(),
                                    tesselin::CreateFrameworkRegistrar);
  });
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  // Removal itself always succeeds; only a removal cut short reports failure.
  return tesselin::CallAtBoundary(
      [] { return tesselin::UnregisterServer(tesselin::ServiceRegistrationIds(), tesselin::CreateFrameworkRegistrar); });
}
