// Registration of the in-process server and of its framework profile, and
// its removal. The framework's registration objects sit behind
// ProfileRegistrar so that a failure at any step can be produced in tests.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tesselin {

// The operations of ITfInputProcessorProfiles, ITfInputProcessorProfileMgr
// and ITfCategoryMgr that registration uses.
class ProfileRegistrar {
 public:
  virtual ~ProfileRegistrar() = default;
  virtual HRESULT Register(const CLSID& clsid) = 0;
  virtual HRESULT Unregister(const CLSID& clsid) = 0;
  virtual HRESULT AddLanguageProfile(const CLSID& clsid, LANGID language, const GUID& profile,
                                     std::u16string_view description) = 0;
  virtual HRESULT EnableLanguageProfile(const CLSID& clsid, LANGID language, const GUID& profile, bool enable) = 0;
  virtual HRESULT RegisterProfile(const CLSID& clsid, LANGID language, const GUID& profile,
                                  std::u16string_view description, DWORD flags) = 0;
  virtual HRESULT UnregisterProfile(const CLSID& clsid, LANGID language, const GUID& profile, DWORD flags) = 0;
  virtual HRESULT RegisterCategory(const CLSID& clsid, const GUID& category, const GUID& item) = 0;
  virtual HRESULT UnregisterCategory(const CLSID& clsid, const GUID& category, const GUID& item) = 0;
};

// Makes the registrar for one pass (registration, or its undo); null with
// *error set when the framework's objects cannot be created.
using RegistrarFactory = std::function<std::unique_ptr<ProfileRegistrar>(HRESULT* error)>;

// The framework's own registration objects, created in-process.
std::unique_ptr<ProfileRegistrar> CreateFrameworkRegistrar(HRESULT* error);

struct RegistrationIds {
  CLSID textService;
  GUID profile;
  CLSID legacyKeyboard;  // the older German keyboard registration, removed on registration
  GUID legacyProfile;
};

// Language ids (LANGID) of the framework profile, apart from the stored Language.
inline constexpr LANGID kAnyLanguage = 0xFFFF;
inline constexpr LANGID kGermanLangId = 1031;
inline constexpr DWORD kRegisterProfileFlags = 0x20000;

// "Software\Classes\CLSID\{...}" for a class id.
std::wstring ServerKeyPath(const CLSID& clsid);

// Writes the server keys for modulePath and registers the profile and the
// categories; a failure of the framework steps undoes everything.
HRESULT RegisterServer(const RegistrationIds& ids, const std::wstring& modulePath, const RegistrarFactory& registrars);
// Removes everything RegisterServer made, as far as it exists. Always S_OK.
HRESULT UnregisterServer(const RegistrationIds& ids, const RegistrarFactory& registrars);

}  // namespace tesselin
