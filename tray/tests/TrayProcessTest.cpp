// The real TesselinTray.exe under Wine, checked from this process: the
// shared blocks through the text service's reader side, the registry, the
// main window's commands and the files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/win/ActiveHere.h"
#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/StartWithWindows.h"
#include "common/win/UserFolder.h"
#include "tray/RunningVersion.h"
#include "tray/tests/TrayProcessFixture.h"

namespace tesselin::testing {
namespace {

// Seeds the registry first, because the tray takes these values in at start-up, then checks the
// shared block, the corrected registry values and the list of excluded apps, and last that a
// stopped tray leaves no block behind.
TEST_F(TrayProcessTest, StartUpPublishesTheRegistryAndTheDefaultExclusions) {
  ASSERT_TRUE(SetDword(L"Language", 1));
  ASSERT_TRUE(SetDword(L"Enabled", 0));
  // Values of the wrong type read as their defaults and are stored right.
  const wchar_t text[] = L"0";
  // The text is "0" on purpose: a reader that parsed it would publish 0, while the expected 1 can
  // only be the default. The size is in bytes and includes the terminating null.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", L"ShowPopup", REG_SZ, text, sizeof text),
            ERROR_SUCCESS);
  ASSERT_TRUE(SetDword(L"HighlightColor", 3));
  // A DWORD of the right type but neither 0 nor 1: after start-up both the block and the registry
  // must hold 1.
  ASSERT_TRUE(SetDword(L"HighlightStrong", 5));
  StartTray();

  const LanguageState state = State();
  EXPECT_EQ(state.language, 1u);
  EXPECT_EQ(state.enabled, 0u);
  EXPECT_EQ(state.showPopup, 1u);
  EXPECT_EQ(state.highlightColor, 3u);
  EXPECT_EQ(state.highlightStrong, 1u);
  EXPECT_EQ(state.diagnostics, 0xFFFFFFFFu);
  EXPECT_EQ(state.excludedGeneration, 2u);
  EXPECT_EQ(state.learnedGeneration, 2u);

  DWORD value = 0;
  ASSERT_TRUE(ReadDword(L"ShowPopup", value));
  EXPECT_EQ(value, 1u);
  ASSERT_TRUE(ReadDword(L"HighlightStrong", value));
  EXPECT_EQ(value, 1u);

  // The known applications are written and published.
  const std::vector<ExcludedApp> listed = ListExcludedApps();
  // Without this check two empty lists would compare equal below and the test would prove nothing.
  ASSERT_FALSE(listed.empty());
  std::vector<std::u16string> keys;
  for (const ExcludedApp& app : listed) keys.push_back(app.key);
  std::vector<std::u16string> published = PublishedExcludedApps();
  // Sorting both sides leaves the order out of the comparison, but a missing, extra or doubled key
  // still fails it.
  std::sort(keys.begin(), keys.end());
  std::sort(published.begin(), published.end());
  EXPECT_EQ(published, keys);
  EXPECT_TRUE(FileExists(LearnedWordsPath()));

  // Exit ends the program with 0 and takes the blocks along.
  EXPECT_EQ(tray_.Stop(), 0);
  LanguageState gone;
  EXPECT_EQ(ReadLanguageState(gone), BlockRead::Missing);
  EXPECT_TRUE(PublishedExcludedApps().empty());
}

// The registry says 0 and the block says 1: the block wins, and its value is written back to the
// registry.
TEST_F(TrayProcessTest, AStartedBlockKeepsItsLanguage) {
  // A block still held open elsewhere is taken over as found.
  ASSERT_TRUE(SetDword(L"Language", 0));
  // A named mapping lives as long as something holds it open, so this handle must stay in scope
  // until the tray has started. Its memory begins as zeros, so just the words that matter are set
  // below.
  UniqueHandle held(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32,
                                       L"Local\\TesselinLanguageState"));
  ASSERT_TRUE(held.Valid());
  {
    // The view is unmapped at the end of this scope; the handle alone keeps the block and its
    // contents alive.
    MappedView view(MapViewOfFile(held.Get(), FILE_MAP_WRITE, 0, 0, 32));
    ASSERT_TRUE(view.Valid());
    auto* words = static_cast<uint32_t*>(view.Get());
    words[0] = 1;  // German
    words[6] = 1;  // learnedGeneration
  }
  StartTray();
  EXPECT_EQ(State().language, 1u);
  DWORD value = 0;
  ASSERT_TRUE(ReadDword(L"Language", value));
  EXPECT_EQ(value, 1u);
}

TEST_F(TrayProcessTest, SecondStartsAndTheReportOption) {
  StartTray();
  const HWND window = FindTrayWindow();
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  const std::u16string report = TempFilePath(u"tesselin-stale-apps.txt");
  // A report left by an earlier run would make the cases that write nothing fail.
  DeleteFileW(WidePtr(report));

  struct Case {
    std::u16string arguments;
    bool writesReport;
  };
  // Only the exact lower-case option followed by a path that can be opened writes a report; a
  // missing path or different case leaves no file, and the exit code is 0 each time.
  const Case cases[] = {
      {u"", false},
      {u"--stale-apps", false},
      {u"--STALE-APPS \"" + report + u"\"", false},
      {u"--stale-apps \"" + report + u"\"", true},
      // A report path that cannot be opened still exits 0.
      {u"--stale-apps \"" + TempFilePath(u"no-such-folder\\x\\report.txt") + u"\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.begin(), c.arguments.end()));
    EXPECT_EQ(TrayProcess::RunToEnd(c.arguments), 0);
    EXPECT_EQ(FileExists(report), c.writesReport);
    if (c.writesReport) {
      // These three bytes are the UTF-8 byte order mark, so the report holds the mark and no
      // entries.
      EXPECT_EQ(ReadBytes(report), "\xEF\xBB\xBF");
    }
    // Removed after each case, so that the next one's file check can't be answered by this one's
    // report.
    DeleteFileW(WidePtr(report));
    // The running instance is the same and still answers.
    EXPECT_EQ(FindTrayWindow(), window);
    // Window handles can be reused, so the owning process is compared as well.
    DWORD stillOwner = 0;
    GetWindowThreadProcessId(FindTrayWindow(), &stillOwner);
    EXPECT_EQ(stillOwner, owner);
  }
  // Still the value a single start gives: none of the extra runs moved the counter.
  EXPECT_EQ(State().learnedGeneration, 2u);
}

TEST_F(TrayProcessTest, ReportWithoutARunningTray) {
  const std::u16string report = TempFilePath(u"tesselin-stale-apps-alone.txt");
  DeleteFileW(WidePtr(report));
  // Longer than the three bytes expected afterwards, so writing over the start of the file without
  // truncating it would leave a tail and fail.
  ASSERT_TRUE(WriteBytes(report, "old content that must go"));
  EXPECT_EQ(TrayProcess::RunToEnd(u"--stale-apps \"" + report + u"\""), 0);
  EXPECT_EQ(ReadBytes(report), "\xEF\xBB\xBF");
  // Nothing of the tray was started.
  EXPECT_EQ(FindTrayWindow(), nullptr);
  LanguageState state;
  EXPECT_EQ(ReadLanguageState(state), BlockRead::Missing);
  DeleteFileW(WidePtr(report));
}

TEST_F(TrayProcessTest, CommandsFromAnotherProcessChangeSettings) {
  StartTray();
  struct Case {
    int id;
    const wchar_t* value;
    DWORD expected;
    size_t blockOffset;  // 32 when the setting is not mirrored
  };
  // The rows run in order against one tray and build on each other: the first ID_ENABLED turns the
  // setting off, the second turns it on again, and the last colour row leaves 6, which is checked
  // after the loop.
  const Case cases[] = {
      {ID_ENABLED, L"Enabled", 0, kEnabledOffset},
      {ID_ENABLED, L"Enabled", 1, kEnabledOffset},
      {ID_LANGUAGE_GERMAN, L"Language", 1, kLanguageOffset},
      {ID_LANGUAGE_ENGLISH, L"Language", 0, kLanguageOffset},
      {ID_SHOW_POPUP, L"ShowPopup", 0, kShowPopupOffset},
      {ID_COLOR_FIRST + 4, L"HighlightColor", 4, kHighlightColorOffset},
      {ID_STRONG_COLORS, L"HighlightStrong", 1, kHighlightStrongOffset},
      {ID_COLOR_FIRST + 6, L"HighlightColor", 6, kHighlightColorOffset},
      {ID_CHECK_FOR_UPDATES, L"CheckForUpdates", 0, 32},
      {ID_CHECK_FOR_UPDATES, L"CheckForUpdates", 1, 32},
      {ID_DIAGNOSTICS, L"Diagnostics", 1, kDiagnosticsOffset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Returns once the window has answered the message, so the registry and the block are read
    // straight away, without polling.
    Command(c.id);
    // No row expects 99, so a value that was never filled in can't pass.
    DWORD value = 99;
    ASSERT_TRUE(ReadDword(c.value, value));
    EXPECT_EQ(value, c.expected);
    if (c.blockOffset < 32) {
      const LanguageState state = State();
      uint32_t field = 0;
      // Picks the field by its byte offset, so one loop serves every mirrored setting; this relies
      // on LanguageState having the same layout as the block.
      std::memcpy(&field, reinterpret_cast<const char*>(&state) + c.blockOffset, 4);
      EXPECT_EQ(field, c.expected);
    }
  }
  // A colour id past the table and unknown ids change no setting (the
  // counters may move: the diagnostics file just made is a folder change).
  const LanguageState before = State();
  for (int id : {ID_COLOR_FIRST + 7, 1015, 1500, 0}) Command(id);
  const LanguageState after = State();
  EXPECT_EQ(after.language, before.language);
  EXPECT_EQ(after.enabled, before.enabled);
  EXPECT_EQ(after.showPopup, before.showPopup);
  EXPECT_EQ(after.highlightColor, before.highlightColor);
  EXPECT_EQ(after.highlightStrong, before.highlightStrong);
  EXPECT_EQ(after.diagnostics, before.diagnostics);
  DWORD color = 0;
  ASSERT_TRUE(ReadDword(L"HighlightColor", color));
  // The comparisons above cover just the block; this one shows that the stored colour also kept
  // the 6 from the last colour row.
  EXPECT_EQ(color, 6u);

  EXPECT_FALSE(IsStartWithWindows());
  // The command is a toggle: the first call adds the entry, the second removes it, leaving the
  // user state as it was found.
  Command(ID_START_WITH_WINDOWS);
  EXPECT_TRUE(IsStartWithWindows());
  Command(ID_START_WITH_WINDOWS);
  EXPECT_FALSE(IsStartWithWindows());
}

TEST_F(TrayProcessTest, VersionResourceManifestAndDpiAwareness) {
  const std::u16string exe = ProgramFolder() + u"TesselinTray.exe";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(WidePtr(exe), &ignored);
  ASSERT_GT(size, 0u);
  // VerQueryValueW returns pointers into this buffer, so it must outlive both text and fixed.
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(WidePtr(exe), 0, size, info.data()));
  wchar_t* text = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\FileVersion", reinterpret_cast<void**>(&text),
                             &length));
  EXPECT_EQ(FromWide(text), kRunningVersion);
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::u16string numbers(kRunningVersion);
  const std::string dotted(numbers.begin(), numbers.end());
  // The four parts are packed as 16-bit halves of two DWORDs, high half first.
  const std::string fromFixed = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionLS));
  // The fixed numbers drop leading zeros ("0930" is 930).
  std::string normalised;
  // Converts each dotted part to a number and back: "1.0930" gives "1", then "930". For the last
  // part end is the size, so start becomes size + 1 and the loop ends. An empty part would make
  // std::stoul throw.
  for (size_t start = 0; start <= dotted.size();) {
    size_t end = dotted.find('.', start);
    if (end == std::string::npos) end = dotted.size();
    if (!normalised.empty()) normalised += '.';
    normalised += std::to_string(std::stoul(dotted.substr(start, end - start)));
    start = end + 1;
  }
  EXPECT_EQ(fromFixed, normalised);

  // Loaded as data only: the resources can be read without running any of the program's code.
  HMODULE module = LoadLibraryExW(WidePtr(exe), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr);
  // Copied with an explicit length, since resource data need not end in a null, and before
  // FreeLibrary, which invalidates the pointer.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, resource))),
                             SizeofResource(module, resource));
  FreeLibrary(module);
  EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);

  StartTray();
  // This awareness value is the same for both per-monitor versions, so version 2 is covered by the
  // manifest check above.
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(FindTrayWindow())),
            DPI_AWARENESS_PER_MONITOR_AWARE);
  // The hidden main window is never shown.
  EXPECT_FALSE(IsWindowVisible(FindTrayWindow()));
}

}  // namespace
}  // namespace tesselin::testing
