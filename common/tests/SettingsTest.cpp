#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "common/tests/StoreTestSupport.h"
#include "common/win/ActiveHere.h"
#include "common/win/LanguageStateBlock.h"
#include "common/win/Settings.h"
#include "common/win/SettingsReader.h"
#include "common/win/SettingsWriter.h"
#include "common/win/StartWithWindows.h"
#include "common/win/UserFolder.h"

namespace tesselin {
namespace {

using testing::ClearUserState;

void StoreDword(const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, REG_DWORD, &value, sizeof value);
}
void StoreText(const wchar_t* name, const wchar_t* text) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, REG_SZ, text,
                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}
std::optional<DWORD> StoredDword(const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKeyPath, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// What a text input processor holding the block open would see.
LanguageState BlockContent() {
  LanguageState state;
  EXPECT_EQ(ReadLanguageState(state), BlockRead::Read);
  return state;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearUserState(PerUserFolder()); }
  void TearDown() override { ClearUserState(PerUserFolder()); }
};

TEST_F(SettingsTest, RegistryReadingRule) {
  struct Case {
    const char* name;
    std::function<void()> store;
    std::function<int()> read;
    int expected;
  };
  const auto german = [] { return int(ReadLanguageSetting() == Language::German); };
  const Case cases[] = {
      {"language missing", [] {}, german, 0},
      {"language 1", [] { StoreDword(kLanguageValue, 1); }, german, 1},
      {"language 2", [] { StoreDword(kLanguageValue, 2); }, german, 0},
      {"language as text", [] { StoreText(kLanguageValue, L"1"); }, german, 0},
      {"enabled missing", [] {}, [] { return int(ReadEnabledSetting()); }, 1},
      {"enabled 0", [] { StoreDword(kEnabledValue, 0); }, [] { return int(ReadEnabledSetting()); }, 0},
      {"enabled 7", [] { StoreDword(kEnabledValue, 7); }, [] { return int(ReadEnabledSetting()); }, 1},
      {"enabled as text", [] { StoreText(kEnabledValue, L"0"); }, [] { return int(ReadEnabledSetting()); }, 1},
      {"show popup missing", [] {}, [] { return int(ReadShowPopupSetting()); }, 1},
      {"show popup 0", [] { StoreDword(kShowPopupValue, 0); }, [] { return int(ReadShowPopupSetting()); }, 0},
      {"highlight kept as stored", [] { StoreDword(kHighlightColorValue, 9); },
       [] { return ReadHighlightSetting().index; }, 9},
      {"strong any nonzero", [] { StoreDword(kHighlightStrongValue, 5); },
       [] { return int(ReadHighlightSetting().strong); }, 1},
      {"diagnostics missing", [] {}, [] { return int(ReadDiagnosticsSetting()); }, 0},
      {"updates missing", [] {}, [] { return int(ReadCheckForUpdatesSetting()); }, 1},
      {"updates 0", [] { StoreDword(kCheckForUpdatesValue, 0); }, [] { return int(ReadCheckForUpdatesSetting()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath);
    c.store();
    EXPECT_EQ(c.read(), c.expected);
  }
}

TEST_F(SettingsTest, StartUpStoresMissingValuesAndMarksDiagnostics) {
  StoreDword(kDiagnosticsValue, 1);
  SettingsWriter writer;
  writer.NormaliseSettings();
  EXPECT_EQ(StoredDword(kLanguageValue), 0u);
  EXPECT_EQ(StoredDword(kEnabledValue), 1u);
  EXPECT_EQ(StoredDword(kShowPopupValue), 1u);
  EXPECT_EQ(StoredDword(kHighlightColorValue), 0u);
  EXPECT_EQ(StoredDword(kHighlightStrongValue), 0u);
  const LanguageState state = BlockContent();
  EXPECT_EQ(state.enabled, 1u);
  EXPECT_EQ(state.showPopup, 1u);
  EXPECT_EQ(static_cast<int32_t>(state.diagnostics), -1);
  EXPECT_EQ(state.excludedGeneration, 1u);
  EXPECT_EQ(state.learnedGeneration, 1u);
}

TEST_F(SettingsTest, NewBlockStartsFromRegistryAndExistingBlockIsTakenOver) {
  StoreDword(kLanguageValue, 1);
  StoreDword(kEnabledValue, 0);
  StoreDword(kHighlightColorValue, 3);
  StoreDword(kHighlightStrongValue, 1);
  StoreDword(kDiagnosticsValue, 1);
  auto writer = std::make_unique<SettingsWriter>();
  writer->EnsureLanguageState();
  LanguageState state = BlockContent();
  EXPECT_EQ(state.language, 1u);
  EXPECT_EQ(state.enabled, 0u);
  EXPECT_EQ(state.showPopup, 1u);
  EXPECT_EQ(state.highlightColor, 3u);
  EXPECT_EQ(state.highlightStrong, 1u);
  EXPECT_EQ(state.diagnostics, 1u);
  writer->BumpLearnedGeneration();
  writer->BumpExcludedGeneration();
  writer->BumpExcludedGeneration();

  // Another process still holds the block when the tray program starts again.
  UniqueHandle holder(OpenFileMappingW(FILE_MAP_READ, FALSE, kLanguageStateBlockName));
  ASSERT_TRUE(holder.Valid());
  writer.reset();
  StoreDword(kLanguageValue, 0);
  writer = std::make_unique<SettingsWriter>();
  writer->NormaliseSettings();
  state = BlockContent();
  EXPECT_EQ(state.language, 1u) << "the block's language wins over the registry";
  EXPECT_EQ(StoredDword(kLanguageValue), 1u);
  EXPECT_EQ(state.learnedGeneration, 2u);
  EXPECT_EQ(state.excludedGeneration, 3u);

  // Once nobody holds it, the next block starts afresh.
  holder.Reset();
  writer.reset();
  writer = std::make_unique<SettingsWriter>();
  writer->EnsureLanguageState();
  EXPECT_EQ(BlockContent().learnedGeneration, 1u);
}

TEST_F(SettingsTest, ReadersUseBlockWhileItExistsAndRegistryOtherwise) {
  StoreDword(kLanguageValue, 1);
  StoreDword(kShowPopupValue, 0);
  StoreDword(kHighlightColorValue, 4);
  EXPECT_EQ(ReadLanguage(), Language::German);
  EXPECT_FALSE(ReadShowPopup());
  EXPECT_EQ(ReadHighlight(), (HighlightSetting{4, false}));
  EXPECT_EQ(ReadLearnedGeneration(), 0u);
  ActivityCache cache(u"notepad.exe");
  EXPECT_FALSE(cache.IsActiveHere());

  SettingsWriter writer;
  writer.NormaliseSettings();
  writer.SetLanguage(Language::English);
  writer.SetShowPopup(true);
  // The block alone changes; the registry keeps other values.
  writer.SetHighlight(2, true);
  StoreDword(kLanguageValue, 1);
  StoreDword(kShowPopupValue, 0);
  StoreDword(kHighlightColorValue, 5);
  EXPECT_EQ(ReadLanguage(), Language::English);
  EXPECT_EQ(ReadCurrentLanguage(), Language::English);
  EXPECT_TRUE(ReadShowPopup());
  EXPECT_EQ(ReadHighlight(), (HighlightSetting{2, true}));
  EXPECT_EQ(ReadLearnedGeneration(), 1u);
  EXPECT_TRUE(cache.IsActiveHere());
  writer.SetEnabled(false);
  EXPECT_FALSE(cache.IsActiveHere());
  EXPECT_EQ(StoredDword(kEnabledValue), 0u);
}

TEST_F(SettingsTest, ReadScopeSharesOneCopyUntilItsOutermostEnd) {
  StoreDword(kLanguageValue, 1);
  auto writer = std::make_unique<SettingsWriter>();
  writer->NormaliseSettings();
  ActivityCache cache(u"notepad.exe");
  {
    LanguageStateReadScope call;
    EXPECT_TRUE(cache.IsActiveHere());
    writer->SetEnabled(false);
    writer->SetLanguage(Language::English);
    writer->SetShowPopup(false);
    writer->BumpLearnedGeneration();
    {
      LanguageStateReadScope nested;
      EXPECT_TRUE(cache.IsActiveHere()) << "the call's copy, not a new read";
      EXPECT_EQ(ReadLanguage(), Language::German);
    }
    EXPECT_TRUE(ReadShowPopup()) << "a nested scope's end keeps the copy";
    EXPECT_EQ(ReadLearnedGeneration(), 1u);
  }
  // The next call reads afresh.
  {
    LanguageStateReadScope call;
    EXPECT_FALSE(cache.IsActiveHere());
    EXPECT_EQ(ReadLanguage(), Language::English);
    EXPECT_FALSE(ReadShowPopup());
    EXPECT_EQ(ReadLearnedGeneration(), 2u);
  }

  // A call that began while the tray program was gone stays on the registry
  // fallbacks to its end, even when a block appears meanwhile.
  writer.reset();
  {
    LanguageStateReadScope call;
    EXPECT_EQ(ReadLearnedGeneration(), 0u);
    writer = std::make_unique<SettingsWriter>();
    writer->NormaliseSettings();
    writer->SetEnabled(true);
    EXPECT_FALSE(cache.IsActiveHere());
    EXPECT_EQ(ReadLearnedGeneration(), 0u);
  }
  EXPECT_TRUE(cache.IsActiveHere());
  EXPECT_EQ(ReadLearnedGeneration(), 1u);
}

TEST_F(SettingsTest, KeystrokeSharesOneCopyFromKeyDownToKeyUp) {
  SettingsWriter writer;
  writer.NormaliseSettings();
  BeginKeystrokeRead();
  {
    LanguageStateReadScope keyDown;
    EXPECT_TRUE(ReadShowPopup());
  }
  writer.SetShowPopup(false);
  {
    LanguageStateReadScope editAfterKeyDown;
    EXPECT_TRUE(ReadShowPopup()) << "the same keystroke keeps its copy";
  }
  EXPECT_TRUE(ReadShowPopup());
  EndKeystrokeRead();
  EXPECT_FALSE(ReadShowPopup()) << "after the key-up every read is fresh";

  // The next keystroke starts with a fresh copy, even without a key-up between.
  BeginKeystrokeRead();
  EXPECT_FALSE(ReadShowPopup());
  writer.SetShowPopup(true);
  BeginKeystrokeRead();
  EXPECT_TRUE(ReadShowPopup());

  // A keystroke whose key-up never comes stops sharing after its hold.
  writer.SetShowPopup(false);
  Sleep(static_cast<DWORD>(kKeystrokeReadHoldMs) + 50);
  {
    LanguageStateReadScope laterEdit;
    EXPECT_FALSE(ReadShowPopup()) << "an overdue keystroke's copy is not used by a later call";
    writer.SetShowPopup(true);
    EXPECT_FALSE(ReadShowPopup()) << "the call's own copy";
  }
  EXPECT_TRUE(ReadShowPopup());
  EndKeystrokeRead();
}

TEST_F(SettingsTest, ReadScopeBelongsToItsThread) {
  SettingsWriter writer;
  writer.NormaliseSettings();
  LanguageStateReadScope call;
  EXPECT_TRUE(ReadShowPopup());
  writer.SetShowPopup(false);
  bool seenOnOtherThread = true;
  std::thread other([&] { seenOnOtherThread = ReadShowPopup(); });
  other.join();
  EXPECT_FALSE(seenOnOtherThread) << "another thread without a scope reads afresh";
  EXPECT_TRUE(ReadShowPopup());
}

std::map<std::string, long long> ChildReading() {
  const std::u16string out = testing::TempFilePath(u"tesselin_child_read.txt");
  DeleteFileW(WidePtr(out));
  EXPECT_EQ(testing::RunChild(u"read \"" + out + u"\""), 0);
  std::map<std::string, long long> values;
  for (const std::string& line : testing::ReadLines(out)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) values[line.substr(0, space)] = std::stoll(line.substr(space + 1));
  }
  DeleteFileW(WidePtr(out));
  return values;
}

TEST_F(SettingsTest, ReaderInAnotherProcessSeesEveryField) {
  auto writer = std::make_unique<SettingsWriter>();
  writer->NormaliseSettings();
  writer->SetLanguage(Language::German);
  writer->SetShowPopup(false);
  writer->SetHighlight(5, true);
  writer->BumpLearnedGeneration();
  auto seen = ChildReading();
  EXPECT_EQ(seen["block"], 1);
  EXPECT_EQ(seen["language"], 1) << "German is stored as 1";
  EXPECT_EQ(seen["enabled"], 1);
  EXPECT_EQ(seen["showPopup"], 0);
  EXPECT_EQ(seen["highlightIndex"], 5);
  EXPECT_EQ(seen["highlightStrong"], 1);
  EXPECT_EQ(seen["diagnostics"], -1);
  EXPECT_EQ(seen["learnedGeneration"], 2);
  EXPECT_EQ(seen["excludedGeneration"], 1);
  EXPECT_EQ(seen["active"], 1);

  writer->BumpLearnedGeneration();
  writer->BumpExcludedGeneration();
  writer->SetEnabled(false);
  const auto later = ChildReading();
  EXPECT_GT(later.at("learnedGeneration"), seen["learnedGeneration"]);
  EXPECT_GT(later.at("excludedGeneration"), seen["excludedGeneration"]);
  EXPECT_EQ(later.at("active"), 0);

  // Tray program gone: no block, registry fallbacks, inactive everywhere.
  writer.reset();
  StoreDword(kShowPopupValue, 1);
  StoreDword(kHighlightColorValue, 6);
  StoreDword(kHighlightStrongValue, 0);
  seen = ChildReading();
  EXPECT_EQ(seen["block"], 0);
  EXPECT_EQ(seen["language"], 1) << "German is stored as 1";
  EXPECT_EQ(seen["showPopup"], 1);
  EXPECT_EQ(seen["highlightIndex"], 6);
  EXPECT_EQ(seen["highlightStrong"], 0);
  EXPECT_EQ(seen["learnedGeneration"], 0);
  EXPECT_EQ(seen["active"], 0);
}

TEST_F(SettingsTest, RunValueHoldsQuotedPathWithItsNul) {
  EXPECT_FALSE(IsStartWithWindows());
  const DWORD other = 7;
  RegSetKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, REG_DWORD, &other, sizeof other);
  EXPECT_TRUE(IsStartWithWindows()) << "any type counts as on";
  SetStartWithWindows(true);

  wchar_t self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string expected(1, u'"');
  expected += FromWide(self, length);
  expected += u'"';
  wchar_t data[MAX_PATH + 8] = {};
  DWORD type = 0;
  DWORD size = sizeof data;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, RRF_RT_ANY | RRF_NOEXPAND, &type, data,
                         &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, (expected.size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(FromWide(data), expected);

  SetStartWithWindows(false);
  EXPECT_FALSE(IsStartWithWindows());
}

TEST_F(SettingsTest, AccentRowFollowsSystemAccent) {
  EXPECT_EQ(ReadHighlightColors(6), (HighlightPair{0xF5E3CF, 0xD47800}));
  const DWORD accent = 0xFF0078D4;  // alpha, blue 0, green 120, red 212
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\DWM", L"AccentColor", REG_DWORD, &accent,
                  sizeof accent);
  EXPECT_EQ(ReadHighlightColors(6), (HighlightPair{0xBFDDF4, 0x0078D4}));
  EXPECT_EQ(ReadHighlightColors(1), (HighlightPair{0xFFE1CF, 0xD8640A}));
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\DWM", L"AccentColor", REG_SZ, L"x", 4);
  EXPECT_EQ(ReadHighlightColors(6), (HighlightPair{0xF5E3CF, 0xD47800}));
}

}  // namespace
}  // namespace tesselin
