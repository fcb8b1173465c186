#include <windows.h>
#include <sddl.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "common/tests/StoreTestSupport.h"
#include "common/win/ActiveHere.h"
#include "common/win/ExcludedApps.h"
#include "common/win/ExcludedAppsPublisher.h"
#include "common/win/ModuleExport.h"
#include "common/win/SettingsReader.h"
#include "common/win/SettingsWriter.h"
#include "common/win/UserFolder.h"

namespace tesselin {
namespace {

void StoreExcluded(const std::u16string& name, const std::u16string& displayName) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, WidePtr(name), REG_SZ, WidePtr(displayName),
                  static_cast<DWORD>((displayName.size() + 1) * sizeof(char16_t)));
}

// A value name of any code units, NULs included, as the native registry
// functions allow and the documented ones do not.
bool StoreNativeName(std::u16string_view name, const std::u16string& displayName) {
  using SetValueKey = LONG(NTAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, void*, ULONG);
  const auto setValueKey = ModuleExport<SetValueKey>(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey");
  RegKey key;
  if (!setValueKey ||
      RegOpenKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS) {
    return false;
  }
  std::u16string copy(name);
  UNICODE_STRING counted;
  counted.Buffer = reinterpret_cast<PWSTR>(copy.data());
  counted.Length = static_cast<USHORT>(copy.size() * sizeof(char16_t));
  counted.MaximumLength = counted.Length;
  std::u16string data = displayName;
  return setValueKey(key.Get(), &counted, 0, REG_SZ, data.data(),
                     static_cast<ULONG>((data.size() + 1) * sizeof(char16_t))) >= 0;
}

void ClearExcludedValues() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kExcludedAppsKeyPath);
  RegKey key;
  RegCreateKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr);
}

uint32_t ExcludedGeneration() {
  LanguageState state;
  return ReadLanguageState(state) == BlockRead::Read ? state.excludedGeneration : 0;
}

bool SetExcludedKeyDacl(const wchar_t* sddl);

class ExcludedAppsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ClearUserState(PerUserFolder()); }
  void TearDown() override {
    SetExcludedKeyDacl(L"D:(A;OICI;KA;;;WD)");  // writable again, so that it can go
    testing::ClearUserState(PerUserFolder());
  }
};

TEST_F(ExcludedAppsTest, FirstStartPublishesDefaultsByDisplayNameAndEmptiedListStaysEmpty) {
  {
    SettingsWriter settings;
    settings.NormaliseSettings();
    ExcludedAppsPublisher publisher(settings);
    WriteDefaultExclusions();
    publisher.PublishExcludedApps();
    EXPECT_EQ(ExcludedGeneration(), 2u);
    const auto published = PublishedExcludedApps();
    ASSERT_EQ(published.size(), 23u);
    EXPECT_EQ(published.front(), u"1password.exe");
    EXPECT_EQ(published.back(), u"windowsterminal.exe");
    EXPECT_EQ(ListExcludedApps().front().displayName, u"1Password");
    EXPECT_TRUE(IsAppExcluded(u"code - insiders.exe"));

    // The user includes every application again.
    for (const ExcludedApp& app : ListExcludedApps()) publisher.SetExcluded(app.key, app.displayName, false);
    EXPECT_EQ(ExcludedGeneration(), 2u + 23u);
  }
  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  WriteDefaultExclusions();
  publisher.PublishExcludedApps();
  EXPECT_TRUE(ListExcludedApps().empty());
  EXPECT_TRUE(PublishedExcludedApps().empty());
  EXPECT_FALSE(IsAppExcluded(u"code.exe"));
}

TEST_F(ExcludedAppsTest, ValueNamesAndDataAsOtherProgramsLeaveThem) {
  ClearExcludedValues();
  StoreExcluded(u"Code.EXE", u"Visual Studio Code");
  StoreExcluded(u"\u00C4rger.exe", u"\u00C4rger");
  StoreExcluded(u"empty.exe", u"");
  const DWORD number = 1;
  RegSetKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, L"Tool.exe", REG_DWORD, &number, sizeof number);

  const auto listed = ListExcludedApps();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].key, u"empty.exe");
  EXPECT_EQ(listed[0].displayName, u"empty.exe");
  EXPECT_EQ(listed[1].key, u"tool.exe");
  EXPECT_EQ(listed[1].displayName, u"tool.exe");
  EXPECT_EQ(listed[2].key, u"code.exe");
  EXPECT_EQ(listed[3].key, u"\u00C4rger.exe");
  EXPECT_TRUE(IsExcluded(u"code.exe"));
  EXPECT_TRUE(IsExcluded(u"tool.exe"));

  // Without the block the registry decides, ignoring case.
  EXPECT_TRUE(IsAppExcluded(u"code.exe"));
  EXPECT_FALSE(IsAppExcluded(u"notepad.exe"));

  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  EXPECT_EQ(PublishedExcludedApps(),
            (std::vector<std::u16string>{u"empty.exe", u"tool.exe", u"code.exe", u"\u00C4rger.exe"}));
  const std::pair<std::u16string, bool> hosts[] = {
      {u"code.exe", true},       {u"tool.exe", true},        {u"\u00C4rger.exe", true},
      {u"\u00E4rger.exe", false}, {u"Code.EXE", false},        {u"notepad.exe", false},
  };
  for (const auto& [key, excluded] : hosts) {
    SCOPED_TRACE(std::string(key.begin(), key.end()));
    EXPECT_EQ(IsAppExcluded(key), excluded);
    ActivityCache cache(key);
    EXPECT_EQ(cache.IsActiveHere(), !excluded);
  }
}

TEST_F(ExcludedAppsTest, EmptyAndNulHoldingValueNamesNameNoApplication) {
  using namespace std::string_literals;
  ClearExcludedValues();
  // The unnamed default value (reg add ... /ve) sorts first by its display
  // name; the NUL-holding name sorts between the two real ones.
  StoreExcluded(u"", u"Any program");
  StoreExcluded(u"code.exe", u"Visual Studio Code");
  StoreExcluded(u"keepass.exe", u"KeePass");
  ASSERT_TRUE(StoreNativeName(u"code.exe\0notepad.exe"s, u"Notepad"));

  std::vector<std::u16string> listed;
  for (const ExcludedApp& app : ListExcludedApps()) listed.push_back(app.key);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"keepass.exe", u"code.exe"}));

  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  EXPECT_EQ(PublishedExcludedApps(), (std::vector<std::u16string>{u"keepass.exe", u"code.exe"}));
  EXPECT_TRUE(IsAppExcluded(u"keepass.exe"));
  EXPECT_TRUE(IsAppExcluded(u"code.exe"));
  EXPECT_FALSE(IsAppExcluded(u"notepad.exe"));
}

TEST_F(ExcludedAppsTest, OverfullListPublishesWhatFitsInDisplayNameOrder) {
  ClearExcludedValues();
  RegKey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, KEY_SET_VALUE, key.Receive()), ERROR_SUCCESS);
  // Written in reverse, so that only sorting brings them in order.
  for (int i = 1999; i >= 0; --i) {
    wchar_t name[16];
    swprintf(name, 16, L"app%05d.exe", i);
    RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                   static_cast<DWORD>((wcslen(name) + 1) * sizeof(wchar_t)));
  }
  SettingsWriter settings;
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  const auto published = PublishedExcludedApps();
  ASSERT_EQ(published.size(), 1260u);
  EXPECT_EQ(published.front(), u"app00000.exe");
  EXPECT_EQ(published.back(), u"app01259.exe");
  EXPECT_TRUE(IsAppExcluded(u"app01259.exe"));
  EXPECT_FALSE(IsAppExcluded(u"app01260.exe"));
  EXPECT_FALSE(IsAppExcluded(u"app01999.exe"));
}

TEST_F(ExcludedAppsTest, CachedDecisionFollowsGeneration) {
  ClearExcludedValues();
  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  ActivityCache cache(u"code.exe");
  EXPECT_TRUE(cache.IsActiveHere());
  publisher.SetExcluded(u"code.exe", u"Visual Studio Code", true);
  EXPECT_FALSE(cache.IsActiveHere());
  EXPECT_TRUE(IsExcluded(u"code.exe"));
  publisher.SetExcluded(u"code.exe", u"Visual Studio Code", false);
  EXPECT_TRUE(cache.IsActiveHere());
  EXPECT_FALSE(IsExcluded(u"code.exe"));
}

// Sets the DACL of the ExcludedApps subkey (its owner may always do that).
bool SetExcludedKeyDacl(const wchar_t* sddl) {
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, WRITE_DAC | KEY_READ, key.Receive()) != ERROR_SUCCESS) {
    return false;
  }
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const bool set = ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr) &&
                   RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
  LocalFree(descriptor);
  return set;
}

TEST_F(ExcludedAppsTest, AnEditTheRegistryRefusesStillTakesEffect) {
  ClearExcludedValues();
  StoreExcluded(u"keepass.exe", u"KeePass");
  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  ActivityCache code(u"code.exe"), keepass(u"keepass.exe");
  ASSERT_TRUE(SetExcludedKeyDacl(L"D:P(A;OICI;KR;;;WD)"));  // readable, not writable

  EXPECT_FALSE(publisher.SetExcluded(u"Code.exe", u"Visual Studio Code", true));
  EXPECT_FALSE(code.IsActiveHere());
  EXPECT_FALSE(IsExcluded(u"code.exe"));  // the registry never heard of it
  EXPECT_TRUE(publisher.IsExcludedInEffect(u"code.exe"));
  EXPECT_FALSE(publisher.SetExcluded(u"keepass.exe", u"KeePass", false));
  EXPECT_TRUE(keepass.IsActiveHere());
  EXPECT_TRUE(IsExcluded(u"keepass.exe"));
  EXPECT_FALSE(publisher.IsExcludedInEffect(u"keepass.exe"));
  const std::vector<ExcludedApp> inEffect = publisher.ExcludedAppsInEffect();
  ASSERT_EQ(inEffect.size(), 1u);
  EXPECT_EQ(inEffect[0].key, u"code.exe");
  EXPECT_EQ(inEffect[0].displayName, u"Visual Studio Code");

  // Back as the registry has it, both ways.
  EXPECT_FALSE(publisher.SetExcluded(u"code.exe", u"Visual Studio Code", false));
  EXPECT_TRUE(code.IsActiveHere());
  EXPECT_FALSE(publisher.SetExcluded(u"keepass.exe", u"KeePass", true));
  EXPECT_FALSE(keepass.IsActiveHere());
  ASSERT_TRUE(SetExcludedKeyDacl(L"D:(A;OICI;KA;;;WD)"));
  // Once the registry takes an edit, the refused one is forgotten.
  EXPECT_TRUE(publisher.SetExcluded(u"code.exe", u"Visual Studio Code", true));
  EXPECT_TRUE(IsExcluded(u"code.exe"));
  EXPECT_EQ(publisher.ExcludedAppsInEffect().size(), 2u);
}

TEST_F(ExcludedAppsTest, EditByAnotherProgramIsPublishedAfterNotification) {
  ClearExcludedValues();
  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ASSERT_TRUE(publisher.WatchExcludedApps(event.Get()));
  EXPECT_EQ(WaitForSingleObject(event.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

  ASSERT_EQ(testing::RunChild(u"exclude other.exe \"Other App\""), 0);
  ASSERT_EQ(WaitForSingleObject(event.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_FALSE(IsAppExcluded(u"other.exe")) << "not yet published";
  ASSERT_TRUE(publisher.WatchExcludedApps(event.Get()));
  publisher.PublishExcludedApps();
  EXPECT_TRUE(IsAppExcluded(u"other.exe"));

  // Re-armed: the next edit signals again.
  ASSERT_EQ(testing::RunChild(u"exclude second.exe Second"), 0);
  EXPECT_EQ(WaitForSingleObject(event.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
}

}  // namespace
}  // namespace tesselin
