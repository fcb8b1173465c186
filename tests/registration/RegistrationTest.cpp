// Registration of the server and its framework profile: the steps and their
// order, the server keys, the undo of a registration that fails halfway
// (through a registrar that fails on request), and the real DLL's exports
// against Wine's framework.
#include <gtest/gtest.h>

#include <msctf.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/win/ModuleExport.h"
#include "common/win/ServiceIds.h"
#include "textservice/win/Registration.h"

namespace tesselin {
namespace {

// Class ids of these tests only, so that nothing here touches the real registration.
constexpr RegistrationIds kIds = {
    {0x6a85d546, 0x7b0f, 0x4167, {0x9e, 0xa4, 0x28, 0xc7, 0x46, 0xf7, 0x83, 0x24}},
    {0x2b19cc86, 0x169a, 0x44dc, {0xba, 0xa6, 0xe2, 0x24, 0xfe, 0x44, 0xdd, 0xec}},
    {0x28375b1f, 0x4703, 0x4b63, {0xa1, 0x7a, 0xa9, 0xe5, 0x6c, 0x0f, 0x4b, 0x64}},
    {0x4aec8607, 0x9a10, 0x47ed, {0x90, 0x29, 0xbd, 0xab, 0x6f, 0xe5, 0x98, 0x77}},
};
// The module path is passed in as plain text and read back from the registry as it stands; the
// fake tests load no file from it.
constexpr wchar_t kModulePath[] = L"C:\\Program Files\\Tesselin\\TesselinTIP.dll";
// It differs from the REGDB_E_CLASSNOTREG and E_NOTIMPL used below, so a test that gets it back
// knows the result came from the step it made fail.
constexpr HRESULT kInjected = static_cast<HRESULT>(0x80070057);

// Reads a string value under HKEY_LOCAL_MACHINE; a null name reads the key's default value. A
// missing key, a missing value, another type and a text too long for the buffer all come back as
// "<missing>", so a comparison fails with that text in its message.
std::wstring ReadString(const std::wstring& path, const wchar_t* name) {
  wchar_t value[512] = {};
  // RegGetValueW takes the size in bytes, not characters: 512 two-byte characters make 1024.
  DWORD bytes = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
    return L"<missing>";
  return value;
}

// A key that cannot be opened for reading counts as absent, whatever the reason.
bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// What a fake framework holds, shared by every registrar of one test.
struct FakeFramework {
  // Each call in order, the failing one included, while `registered` holds what the successful
  // calls left behind.
  std::vector<std::string> log;
  std::set<std::string> registered;
  std::string failOn;  // the call (as logged) that fails, once
  int factoryCalls = 0;
  bool noObjects = false;
};

// A class id that is neither of the two is logged as "?", so a call with the wrong id shows up
// when the log is compared.
std::string Who(const CLSID& clsid) { return clsid == kIds.textService ? "svc" : clsid == kIds.legacyKeyboard ? "old" : "?"; }

std::string Category(const GUID& category) {
  if (category == GUID_TFCAT_TIP_SPEECH) return "speech";
  if (category == GUID_TFCAT_TIP_KEYBOARD) return "keyboard";
  return "systray";
}

// Each method turns its call into a log text and the name of the thing it adds or removes.
// Arguments that the text leaves out are checked in the method itself. The state lives in the
// FakeFramework, which must outlive the registrar, so a second registrar made for an undo sees
// what the first one left.
class FakeRegistrar final : public ProfileRegistrar {
 public:
  explicit FakeRegistrar(FakeFramework& framework) : f_(framework) {}
  HRESULT Register(const CLSID& c) override { return Add("Register " + Who(c), "service " + Who(c)); }
  HRESULT Unregister(const CLSID& c) override { return Remove("Unregister " + Who(c), "service " + Who(c)); }
  HRESULT AddLanguageProfile(const CLSID& c, LANGID language, const GUID& profile,
                             std::u16string_view description) override {
    EXPECT_EQ(language, 0xFFFF);
    EXPECT_TRUE(profile == kIds.profile);
    EXPECT_EQ(description, u"Kandrel");
    return Add("AddLanguageProfile " + Who(c), "language profile " + Who(c));
  }
  HRESULT EnableLanguageProfile(const CLSID& c, LANGID, const GUID&, bool enable) override {
    EXPECT_TRUE(enable);
    return Add("EnableLanguageProfile " + Who(c), "enabled " + Who(c));
  }
  HRESULT RegisterProfile(const CLSID& c, LANGID language, const GUID&, std::u16string_view description,
                          DWORD flags) override {
    EXPECT_EQ(language, 0xFFFF);
    EXPECT_EQ(description, u"Kandrel");
    EXPECT_EQ(flags, 0x20000u);
    return Add("RegisterProfile " + Who(c), "profile " + Who(c));
  }
  // The language goes into the log in decimal, so 0xFFFF reads 65535. The language profile and its
  // enabling have no removal call of their own in kRemovalCalls: they go here, and without the two
  // erases the set would never be empty after an undo.
  HRESULT UnregisterProfile(const CLSID& c, LANGID language, const GUID&, DWORD flags) override {
    EXPECT_EQ(flags, 2u) << "all profiles";
    HRESULT hr = Remove("UnregisterProfile " + Who(c) + " " + std::to_string(language), "profile " + Who(c));
    f_.registered.erase("language profile " + Who(c));
    f_.registered.erase("enabled " + Who(c));
    return hr;
  }
  // The item registered in a category must be the text service's own class id. The thing's name
  // leaves the class out, so the set tells categories apart but not whose they are.
  HRESULT RegisterCategory(const CLSID& c, const GUID& category, const GUID& item) override {
    EXPECT_TRUE(item == c);
    return Add("RegisterCategory " + Who(c) + " " + Category(category), "category " + Category(category));
  }
  HRESULT UnregisterCategory(const CLSID& c, const GUID& category, const GUID&) override {
    return Remove("UnregisterCategory " + Who(c) + " " + Category(category), "category " + Category(category));
  }

 private:
  // Logs the call before deciding whether it fails, so the failing call is the last one before the
  // undo begins.
  bool Fails(const std::string& call) {
    f_.log.push_back(call);
    if (call != f_.failOn) return false;
    // Cleared so that the failure strikes once; a later call with the same text succeeds.
    f_.failOn.clear();
    return true;
  }
  // A failing call leaves nothing registered. As the things are a set, adding one again changes
  // nothing.
  HRESULT Add(const std::string& call, const std::string& thing) {
    if (Fails(call)) return kInjected;
    f_.registered.insert(thing);
    return S_OK;
  }
  // A failing removal leaves the thing in place. Removing what is not there answers S_FALSE, which
  // is still a success code, so a first registration can begin with removals.
  HRESULT Remove(const std::string& call, const std::string& thing) {
    if (Fails(call)) return kInjected;
    return f_.registered.erase(thing) ? S_OK : S_FALSE;
  }
  FakeFramework& f_;
};

class RegistrationTest : public ::testing::Test {
 protected:
  // Only the framework is faked; the server keys are written to the real registry. They are
  // deleted before each test as well as after it, so that keys left by an interrupted run do not
  // count.
  RegistrationTest() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, ServerKeyPath(kIds.textService).c_str()); }
  ~RegistrationTest() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, ServerKeyPath(kIds.textService).c_str()); }
  // The factory captures the fixture, so it must not be called after the test has ended. It counts
  // a call before looking at noObjects, so refused calls count too, and each registrar it makes
  // shares the one framework_.
  RegistrarFactory Factory() {
    return [this](HRESULT* error) -> std::unique_ptr<ProfileRegistrar> {
      ++framework_.factoryCalls;
      if (framework_.noObjects) {
        *error = REGDB_E_CLASSNOTREG;
        return nullptr;
      }
      return std::make_unique<FakeRegistrar>(framework_);
    };
  }
  FakeFramework framework_;
};

// The whole log of one successful registration: four removals, made even when there is nothing to
// remove, then six calls that add something.
const std::vector<std::string> kRegistrationCalls = {
    // the older German keyboard goes first
    "UnregisterCategory old keyboard", "UnregisterProfile old 1031", "Unregister old",
    // then the text service, replacing whatever was there
    "Unregister svc", "Register svc", "AddLanguageProfile svc", "EnableLanguageProfile svc", "RegisterProfile svc",
    "RegisterCategory svc speech", "RegisterCategory svc systray"};

// The text service goes first, then the older keyboard. For each, the categories and the profile
// are removed before the class itself.
const std::vector<std::string> kRemovalCalls = {
    "UnregisterCategory svc speech", "UnregisterCategory svc systray", "UnregisterProfile svc 65535",
    "Unregister svc", "UnregisterCategory old keyboard", "UnregisterProfile old 1031", "Unregister old"};

TEST_F(RegistrationTest, RegistersServerKeysProfileAndCategoriesInOrder) {
  ASSERT_EQ(RegisterServer(kIds, kModulePath, Factory()), S_OK);
  EXPECT_EQ(framework_.log, kRegistrationCalls);
  const std::wstring key = ServerKeyPath(kIds.textService);
  EXPECT_EQ(ReadString(key, nullptr), L"Kandrel");
  EXPECT_EQ(ReadString(key + L"\\InprocServer32", nullptr), kModulePath);
  EXPECT_EQ(ReadString(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  // Six things, one for each of the six adding calls in kRegistrationCalls.
  EXPECT_EQ(framework_.registered,
            (std::set<std::string>{"service svc", "language profile svc", "enabled svc", "profile svc",
                                   "category speech", "category systray"}));
}

TEST_F(RegistrationTest, RegisteringTwiceSucceedsAndLeavesOneRegistration) {
  ASSERT_EQ(RegisterServer(kIds, kModulePath, Factory()), S_OK);
  const std::set<std::string> once = framework_.registered;
  // Only the log is cleared: the second run must meet what the first one registered. "Unregister
  // svc" takes away just the service entry, so the other five are added over themselves.
  framework_.log.clear();
  ASSERT_EQ(RegisterServer(kIds, kModulePath, Factory()), S_OK);
  EXPECT_EQ(framework_.log, kRegistrationCalls);
  EXPECT_EQ(framework_.registered, once);
}

TEST_F(RegistrationTest, AFailedFrameworkStepUndoesEverythingAndIsReturned) {
  const char* steps[] = {"Register svc", "AddLanguageProfile svc", "EnableLanguageProfile svc", "RegisterProfile svc",
                         "RegisterCategory svc speech", "RegisterCategory svc systray"};
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    // Starts each step with an empty set, an empty log and a call count of zero, which the checks
    // below rely on.
    framework_ = FakeFramework{};
    framework_.failOn = step;
    EXPECT_EQ(RegisterServer(kIds, kModulePath, Factory()), kInjected);
    // The streamed text is evaluated only when the check fails, so begin() is not dereferenced on
    // an empty set.
    EXPECT_TRUE(framework_.registered.empty()) << "left registered: " << *framework_.registered.begin();
    EXPECT_FALSE(KeyExists(ServerKeyPath(kIds.textService)));
    EXPECT_EQ(framework_.factoryCalls, 2) << "the undo uses fresh objects";
    // The undo is the full removal, after the calls up to the failure.
    const std::vector<std::string> tail(framework_.log.end() - kRemovalCalls.size(), framework_.log.end());
    // If "Register svc" fails, for example, the log has five calls up to the failure and then
    // these seven, twelve in all.
    EXPECT_EQ(tail, kRemovalCalls);
  }
}

TEST_F(RegistrationTest, WithoutTheFrameworkObjectsNothingStaysRegistered) {
  // The flag stays set, so an undo gets no objects either. The server key must be gone all the
  // same, and the caller gets the factory's own error.
  framework_.noObjects = true;
  EXPECT_EQ(RegisterServer(kIds, kModulePath, Factory()), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(KeyExists(ServerKeyPath(kIds.textService)));
}

TEST_F(RegistrationTest, UnregisteringRemovesEverythingAndAlwaysSucceeds) {
  // With nothing registered.
  EXPECT_EQ(UnregisterServer(kIds, Factory()), S_OK);
  EXPECT_EQ(framework_.log, kRemovalCalls);
  // After a registration; a failing removal step still answers S_OK.
  ASSERT_EQ(RegisterServer(kIds, kModulePath, Factory()), S_OK);
  // Without this the log would still hold the seven removal calls and the ten registration calls
  // from before.
  framework_.log.clear();
  // This is the first removal call, so the full log below shows that the other six are still made
  // after a failure. Only "category speech" stays, because a failing Remove returns before it
  // erases.
  framework_.failOn = "UnregisterCategory svc speech";
  EXPECT_EQ(UnregisterServer(kIds, Factory()), S_OK);
  EXPECT_EQ(framework_.log, kRemovalCalls);
  EXPECT_FALSE(KeyExists(ServerKeyPath(kIds.textService)));
  EXPECT_EQ(framework_.registered, (std::set<std::string>{"category speech"}));
  framework_.noObjects = true;
  EXPECT_EQ(UnregisterServer(kIds, Factory()), S_OK);
}

TEST_F(RegistrationTest, TheOlderKeyboardRegistrationIsRemoved) {
  const std::wstring legacy = ServerKeyPath(kIds.legacyKeyboard);
  HKEY key = nullptr;
  // RegCreateKeyExW creates missing parent keys too, so this one call makes both the class key and
  // its subkey.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (legacy + L"\\InprocServer32").c_str(), 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Puts the old registration into the fake directly. No keyboard category is added, so its
  // removal answers S_FALSE and the steps after it must still run.
  framework_.registered = {"service old", "profile old"};
  ASSERT_EQ(RegisterServer(kIds, kModulePath, Factory()), S_OK);
  EXPECT_FALSE(KeyExists(legacy));
  EXPECT_FALSE(framework_.registered.count("service old"));
  EXPECT_FALSE(framework_.registered.count("profile old"));
}

// ---- Wine's own registration objects -------------------------------------------

// Wine's framework has no ITfInputProcessorProfileMgr::RegisterProfile or
// UnregisterProfile (both answer E_NOTIMPL); this stands in for those two and
// leaves every other call to Wine's objects.
RegistrarFactory WineWithProfileManagerStandIn(std::map<std::string, HRESULT>& answers) {
  // The map is captured by reference and must outlive the factory and its registrars; it collects
  // the answers of all of them.
  return [&answers](HRESULT* error) -> std::unique_ptr<ProfileRegistrar> {
    auto real = CreateFrameworkRegistrar(error);
    if (!real) return nullptr;
    class StandIn final : public ProfileRegistrar {
     public:
      explicit StandIn(std::unique_ptr<ProfileRegistrar> inner, std::map<std::string, HRESULT>& answers)
          : inner_(std::move(inner)), answers_(answers) {}
      HRESULT Register(const CLSID& c) override { return Note("Register", inner_->Register(c)); }
      HRESULT Unregister(const CLSID& c) override { return Note("Unregister", inner_->Unregister(c)); }
      HRESULT AddLanguageProfile(const CLSID& c, LANGID l, const GUID& p, std::u16string_view d) override {
        return Note("AddLanguageProfile", inner_->AddLanguageProfile(c, l, p, d));
      }
      HRESULT EnableLanguageProfile(const CLSID& c, LANGID l, const GUID& p, bool e) override {
        return Note("EnableLanguageProfile", inner_->EnableLanguageProfile(c, l, p, e));
      }
      HRESULT RegisterProfile(const CLSID& c, LANGID l, const GUID& p, std::u16string_view d, DWORD f) override {
        return StandInFor("RegisterProfile", inner_->RegisterProfile(c, l, p, d, f));
      }
      HRESULT UnregisterProfile(const CLSID& c, LANGID l, const GUID& p, DWORD f) override {
        return StandInFor("UnregisterProfile", inner_->UnregisterProfile(c, l, p, f));
      }
      HRESULT RegisterCategory(const CLSID& c, const GUID& g, const GUID& i) override {
        return Note("RegisterCategory", inner_->RegisterCategory(c, g, i));
      }
      // The result is neither noted nor passed on, so a category that is not there yet on the
      // first run does not appear among the answers the test checks.
      HRESULT UnregisterCategory(const CLSID& c, const GUID& g, const GUID& i) override {
        inner_->UnregisterCategory(c, g, i);  // Wine answers E_FAIL for a category that is not there
        return S_OK;
      }

     private:
      // Records failures only, a later one replacing an earlier one of the same name, and passes
      // the result on unchanged.
      HRESULT Note(const std::string& call, HRESULT hr) {
        if (FAILED(hr)) answers_[call] = hr;
        return hr;
      }
      // Records every answer, success included, but turns only E_NOTIMPL into S_OK. Any other
      // failure still reaches the registration code.
      HRESULT StandInFor(const std::string& call, HRESULT hr) {
        answers_[call] = hr;
        return hr == E_NOTIMPL ? S_OK : hr;
      }
      std::unique_ptr<ProfileRegistrar> inner_;
      std::map<std::string, HRESULT>& answers_;
    };
    return std::make_unique<StandIn>(std::move(real), answers);
  };
}

std::wstring WineTipKey(const CLSID& clsid) {
  // A GUID in braces takes 38 characters and the terminator one more, so 40 is enough.
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"Software\\Microsoft\\CTF\\TIP\\") + text;
}

TEST(WineFramework, RegistersTwiceAndUnregistersWithWhatWineHas) {
  std::map<std::string, HRESULT> answers;
  const RegistrarFactory wine = WineWithProfileManagerStandIn(answers);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The second run registers over the first, with the real registry and Wine's objects keeping
    // their state in between.
    ASSERT_EQ(RegisterServer(kIds, kModulePath, wine), S_OK);
    EXPECT_TRUE(KeyExists(WineTipKey(kIds.textService))) << "Wine's own record of the text service";
    EXPECT_EQ(ReadString(ServerKeyPath(kIds.textService) + L"\\InprocServer32", nullptr), kModulePath);
  }
  // Every failure seen came from the two operations Wine lacks.
  for (const auto& [call, hr] : answers) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(call == "RegisterProfile" || call == "UnregisterProfile") << std::hex << hr;
  }
  EXPECT_EQ(UnregisterServer(kIds, wine), S_OK);
  EXPECT_FALSE(KeyExists(WineTipKey(kIds.textService)));
  EXPECT_FALSE(KeyExists(ServerKeyPath(kIds.textService)));
}

// ---- The real DLL against Wine's framework --------------------------------------

std::wstring DllPath() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  // Keeps the separator: "C:\t\a.exe" has its last one at index 4, so the first five characters,
  // "C:\t\", stay. The full path makes LoadLibraryW take the DLL beside the test program rather
  // than search for one.
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"TesselinTIP.dll";
}

// These tests use the text service's real class id, not kIds, so they replace and then remove
// whatever registration the system has.
class RealDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(DllPath().c_str());
    ASSERT_NE(module_, nullptr);
    registerServer_ = ModuleExport<HRESULT(__stdcall*)()>(module_, "DllRegisterServer");
    unregisterServer_ = ModuleExport<HRESULT(__stdcall*)()>(module_, "DllUnregisterServer");
    ASSERT_TRUE(registerServer_ && unregisterServer_);
  }
  // Runs even after an assertion in SetUp has failed, hence the null checks. The export must be
  // called before FreeLibrary, since its code lies in the module.
  void TearDown() override {
    if (unregisterServer_) unregisterServer_();
    if (module_) FreeLibrary(module_);
  }
  // Asks the loader where the DLL was loaded from, to compare with the path the DLL registers for
  // itself.
  std::wstring ModulePath() const {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(module_, path, MAX_PATH);
    return std::wstring(path, n);
  }
  HMODULE module_ = nullptr;
  HRESULT(__stdcall* registerServer_)() = nullptr;
  HRESULT(__stdcall* unregisterServer_)() = nullptr;
};

TEST_F(RealDllTest, UnregisteringWithNothingRegisteredSucceeds) {
  // Clears what an earlier run may have left, so that the call checked next finds nothing
  // registered.
  unregisterServer_();
  EXPECT_EQ(unregisterServer_(), S_OK);
  EXPECT_FALSE(KeyExists(ServerKeyPath(kTextServiceClsid)));
}

TEST_F(RealDllTest, RegistersTwiceOrUndoesEverythingWhenTheFrameworkRefuses) {
  const std::wstring key = ServerKeyPath(kTextServiceClsid);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const HRESULT hr = registerServer_();
    if (hr == E_NOTIMPL) {
      // Wine's profile manager has no RegisterProfile: the registration that
      // got that far is undone with Wine's own objects.
      EXPECT_FALSE(KeyExists(key));
      EXPECT_FALSE(KeyExists(WineTipKey(kTextServiceClsid)));
      // The second run then repeats the refused registration, starting from the undone state.
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(ReadString(key, nullptr), L"Kandrel");
    EXPECT_EQ(ReadString(key + L"\\InprocServer32", nullptr), ModulePath());
    EXPECT_EQ(ReadString(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  }
  // Reached after either outcome, so with a refusing framework this removes a registration that is
  // already gone.
  EXPECT_EQ(unregisterServer_(), S_OK);
  EXPECT_FALSE(KeyExists(key));
}

}  // namespace
}  // namespace tesselin
