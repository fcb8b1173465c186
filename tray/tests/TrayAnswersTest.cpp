// The running tray program answers at once and shows what is in effect:
// messages are answered while a scan hangs, a refused setting still takes
// effect (with one balloon), a second start and missing dictionaries say so,
// chosen hot keys move, and the program carries its icon at every size.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include "tray/HotKeyChoices.h"
#include "tray/RunningVersion.h"
#include "tray/TrayTexts.h"
#include "tray/tests/FakeTaskbar.h"
#include "tray/tests/ProgramIconSizes.h"
#include "tray/tests/TrayProcessFixture.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin::testing {
namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Sets the DACL of HKCU\Software\Tesselin (the owner may always change it).
bool SetSettingsKeyDacl(const wchar_t* sddl) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tesselin", 0, nullptr, 0, WRITE_DAC | KEY_READ, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  bool set = ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr) &&
             RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
  LocalFree(descriptor);
  RegCloseKey(key);
  return set;
}

bool SettingsKeyWritable() {
  const DWORD value = 1;
  return RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", L"WriteProbe", REG_DWORD, &value, sizeof value) ==
             ERROR_SUCCESS &&
         RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", L"WriteProbe") == ERROR_SUCCESS;
}

void RegisterTip(const std::u16string& path) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, REG_SZ, WidePtr(path),
                  static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
}

void UnregisterTip() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr); }

// Whether this process could register the combination (and gives it back).
bool ComboIsFree(HotKeyCombo combo) {
  if (!RegisterHotKey(nullptr, 98, combo.modifiers | MOD_NOREPEAT, combo.key)) return false;
  UnregisterHotKey(nullptr, 98);
  return true;
}

class TrayAnswersTest : public TrayProcessTest {
 protected:
  void SetUp() override {
    TrayProcessTest::SetUp();
    ASSERT_TRUE(taskbar_.Valid());
  }
  void TearDown() override {
    // Writable again, so that clearing the user state works.
    SetSettingsKeyDacl(L"D:(A;OICI;KA;;;WD)");
    UnregisterTip();
    TrayProcessTest::TearDown();
  }

  // The balloons (NIF_INFO calls) with `text` seen so far.
  size_t BalloonsSaying(std::u16string_view text) const {
    size_t count = 0;
    for (const NotifyCall& call : taskbar_.Calls()) count += (call.flags & NIF_INFO) && call.info == Wide(text);
    return count;
  }
  bool WaitForBalloon(std::u16string_view text, DWORD timeoutMs = 10000) {
    return PumpUntil([&] { return BalloonsSaying(text) > 0; }, timeoutMs);
  }
  // The tooltip of the latest icon change.
  std::wstring LastTip() const {
    const NotifyCall* modify = taskbar_.Last(NIM_MODIFY, NIF_TIP);
    return modify ? modify->tip : std::wstring();
  }

  FakeTaskbar taskbar_;
};

TEST_F(TrayAnswersTest, ARefusedSettingStillTakesEffectBothWaysWithOneBalloon) {
  StartTray();
  ASSERT_EQ(State().enabled, 1u);
  // Everyone may read the key, nobody may write it.
  ASSERT_TRUE(SetSettingsKeyDacl(L"D:P(A;OICI;KR;;;WD)"));
  ASSERT_FALSE(SettingsKeyWritable());

  struct Step {
    int command;
    uint32_t enabled;
    uint32_t showPopup;
  };
  const Step steps[] = {{ID_ENABLED, 0, 1}, {ID_ENABLED, 1, 1}, {ID_SHOW_POPUP, 1, 0}, {ID_SHOW_POPUP, 1, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    Command(step.command);
    EXPECT_EQ(State().enabled, step.enabled);
    EXPECT_EQ(State().showPopup, step.showPopup);
    // The icon shows what is in effect, not what the registry still says.
    EXPECT_EQ(LastTip(), Wide(TrayTooltip(false, step.enabled != 0, kRunningVersion)));
  }
  // The hot key flips the value in effect too.
  Send(WM_HOTKEY, HOTKEY_TOGGLE_ENABLED);
  EXPECT_EQ(State().enabled, 0u);
  Send(WM_HOTKEY, HOTKEY_TOGGLE_ENABLED);
  EXPECT_EQ(State().enabled, 1u);
  DWORD stored = 7;
  EXPECT_TRUE(ReadDword(L"Enabled", stored));
  EXPECT_EQ(stored, 1u);  // never written
  ASSERT_TRUE(WaitForBalloon(kSettingNotSavedText));
  Send(WM_NULL, 0);
  EXPECT_EQ(BalloonsSaying(kSettingNotSavedText), 1u);
  EXPECT_EQ(taskbar_.Last(NIM_MODIFY, NIF_INFO)->infoFlags, static_cast<DWORD>(NIIF_WARNING));
}

TEST_F(TrayAnswersTest, ASecondStartShowsWhereTheRunningOneIsAndExitsZero) {
  StartTray();
  const HWND window = FindTrayWindow();
  EXPECT_EQ(TrayProcess::RunToEnd(u""), 0);
  ASSERT_TRUE(WaitForBalloon(kAlreadyRunningText));
  const NotifyCall* balloon = taskbar_.Last(NIM_MODIFY, NIF_INFO);
  EXPECT_EQ(balloon->infoTitle, L"Kandrel");
  EXPECT_EQ(balloon->infoFlags, static_cast<DWORD>(NIIF_INFO));
  EXPECT_EQ(FindTrayWindow(), window);
}

TEST_F(TrayAnswersTest, DictionariesBesideTheRegisteredDllAreChecked) {
  const std::u16string folder = TempFilePath(u"tesselin-dictionary-check\\");
  const std::u16string dictionaries = folder + u"dictionaries\\";
  CreateDirectoryW(WidePtr(folder), nullptr);
  ASSERT_TRUE(WriteBytes(folder + u"TesselinTIP.dll", ReadBytes(ProgramFolder() + u"TesselinTIP.dll")));
  for (const char16_t* name : {u"en_US.txt", u"de_DE_image.bin"}) DeleteFileW(WidePtr(dictionaries + name));
  RemoveDirectoryW(WidePtr(dictionaries));
  RegisterTip(folder + u"TesselinTIP.dll");
  // The restart notice is handled for this version: its timer only runs
  // when this test posts it, and each run records the version anew once
  // the scan it asked for is in (nothing is stale).
  const std::u16string version(kRunningVersion);
  auto recordVersion = [&] {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", L"RestartNoticeVersion", REG_SZ, WidePtr(version),
                    static_cast<DWORD>((version.size() + 1) * sizeof(char16_t)));
  };
  auto scanAgain = [&] {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", L"RestartNoticeVersion");
    PostMessageW(FindTrayWindow(), WM_TIMER, 1, 0);
    return PumpUntil([] {
      wchar_t text[64] = {};
      DWORD bytes = sizeof text;
      return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tesselin", L"RestartNoticeVersion", RRF_RT_REG_SZ, nullptr,
                          text, &bytes) == ERROR_SUCCESS;
    });
  };
  recordVersion();

  // No dictionaries folder at all: said at start.
  StartTray();
  ASSERT_TRUE(WaitForBalloon(kDictionariesMissingText));
  EXPECT_EQ(taskbar_.Last(NIM_MODIFY, NIF_INFO)->infoFlags, static_cast<DWORD>(NIIF_WARNING));

  // Both languages there (a word list for one, an image for the other).
  CreateDirectoryW(WidePtr(dictionaries), nullptr);
  ASSERT_TRUE(WriteBytes(dictionaries + u"en_US.txt", "the\n"));
  ASSERT_TRUE(WriteBytes(dictionaries + u"de_DE_image.bin", "image"));
  ASSERT_TRUE(scanAgain());
  EXPECT_EQ(BalloonsSaying(kDictionariesMissingText), 1u);
  // Still there at the next scan: nothing more is said.
  ASSERT_TRUE(scanAgain());
  EXPECT_EQ(BalloonsSaying(kDictionariesMissingText), 1u);

  // An empty German image is no dictionary: said again.
  ASSERT_TRUE(WriteBytes(dictionaries + u"de_DE_image.bin", ""));
  ASSERT_TRUE(scanAgain());
  EXPECT_TRUE(PumpUntil([&] { return BalloonsSaying(kDictionariesMissingText) == 2; }));

  EXPECT_EQ(tray_.Stop(), 0);
  for (const char16_t* name : {u"en_US.txt", u"de_DE_image.bin"}) DeleteFileW(WidePtr(dictionaries + name));
  RemoveDirectoryW(WidePtr(dictionaries));
  DeleteFileW(WidePtr(folder + u"TesselinTIP.dll"));
  RemoveDirectoryW(WidePtr(folder));
}

TEST_F(TrayAnswersTest, AChosenHotKeyIsRegisteredStoredAndTheOldOneFreed) {
  const HotKeyOffer& toggle = HotKeyOffers()[0];
  const HotKeyCombo alternative = toggle.choices[1];
  StartTray();
  ASSERT_TRUE(WaitForMessageLoop());
  ASSERT_FALSE(ComboIsFree(toggle.Default()));
  ASSERT_TRUE(ComboIsFree(alternative));

  Command(ID_TOGGLE_HOTKEY_FIRST + 1);
  EXPECT_TRUE(ComboIsFree(toggle.Default()));
  EXPECT_FALSE(ComboIsFree(alternative));
  DWORD stored = 0;
  ASSERT_TRUE(ReadDword(toggle.valueName, stored));
  EXPECT_EQ(stored, StoredHotKey(alternative));
  // The new combination does what the old one did.
  Send(WM_HOTKEY, HOTKEY_TOGGLE_ENABLED);
  EXPECT_EQ(State().enabled, 0u);

  // The next start takes the stored choice.
  EXPECT_EQ(tray_.Stop(), 0);
  EXPECT_TRUE(ComboIsFree(alternative));
  StartTray();
  ASSERT_TRUE(WaitForMessageLoop());
  EXPECT_FALSE(ComboIsFree(alternative));
  EXPECT_TRUE(ComboIsFree(toggle.Default()));

  // Off frees it and is stored as 0; the language key was never touched.
  Command(ID_TOGGLE_HOTKEY_FIRST + kHotKeyChoiceCount - 1);
  EXPECT_TRUE(ComboIsFree(alternative));
  ASSERT_TRUE(ReadDword(toggle.valueName, stored));
  EXPECT_EQ(stored, 0u);
  EXPECT_FALSE(ComboIsFree(HotKeyOffers()[1].Default()));
}

TEST_F(TrayAnswersTest, MessagesAreAnsweredWhileAScanHangs) {
  // The registered DLL is a pipe that gives nothing until this test writes:
  // the scan hangs in its read of the DLL's header.
  const std::u16string pipeName = u"\\\\.\\pipe\\tesselin-hanging-dll";
  UniqueHandle pipe(CreateNamedPipeW(WidePtr(pipeName), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
  ASSERT_TRUE(pipe.Valid());
  UniqueHandle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  OVERLAPPED overlapped{};
  overlapped.hEvent = connected.Get();
  ConnectNamedPipe(pipe.Get(), &overlapped);
  RegisterTip(pipeName);

  StartTray();
  // The first scan has opened the "DLL" and waits for its bytes.
  ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(connected.Get(), 0) == WAIT_OBJECT_0; }, 20000));

  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(FindTrayWindow(), WM_COMMAND, ID_ENABLED, 0, SMTO_NORMAL, 5000, &answer), 0);
  EXPECT_EQ(State().enabled, 0u);
  // The menu opens with what the last result knows (nothing yet) and does
  // not wait; a second click while it is open builds no second menu.
  PostMessageW(FindTrayWindow(), WM_TRAY_NOTIFY, MAKEWPARAM(300, 200), MAKELPARAM(WM_CONTEXTMENU, kTrayIconId));
  PostMessageW(FindTrayWindow(), WM_TRAY_NOTIFY, MAKEWPARAM(300, 200), MAKELPARAM(WM_CONTEXTMENU, kTrayIconId));
  ASSERT_TRUE(PumpUntil([] {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu);
  }));
  PostMessageW(FindTrayWindow(), WM_CANCELMODE, 0, 0);
  ASSERT_TRUE(PumpUntil([] {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu == nullptr || !IsWindowVisible(menu);
  }));

  // The program ends normally even though its scan still hangs.
  EXPECT_EQ(tray_.Stop(), 0);
  DisconnectNamedPipe(pipe.Get());
}

// The descriptions of the threads of process `processId` (where the system
// keeps them).
std::vector<std::wstring> ThreadNamesOf(DWORD processId) {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto get = reinterpret_cast<GetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  std::vector<std::wstring> names;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  if (get == nullptr || !snapshot || !Thread32First(snapshot.Get(), &entry)) return names;
  do {
    if (entry.th32OwnerProcessID != processId) continue;
    UniqueHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
    PWSTR name = nullptr;
    if (thread && SUCCEEDED(get(thread.Get(), &name)) && name != nullptr) {
      names.emplace_back(name);
      LocalFree(name);
    }
  } while (Thread32Next(snapshot.Get(), &entry));
  return names;
}

TEST_F(TrayAnswersTest, TheScanWorkerIsNamed) {
  StartTray();
  DWORD processId = 0;
  GetWindowThreadProcessId(FindTrayWindow(), &processId);
  EXPECT_TRUE(PumpUntil([&] {
    for (const std::wstring& name : ThreadNamesOf(processId)) {
      if (name == L"Tesselin stale-app scan") return true;
    }
    return false;
  }));
}

TEST(ProgramIconTest, TheProgramCarriesItsIconAtEverySize) {
  const std::u16string exe = ProgramFolder() + u"TesselinTray.exe";
  HMODULE module = LoadLibraryExW(WidePtr(exe), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  // The first icon group, which the shell shows for the program.
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  auto* directory = static_cast<BYTE*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
  ASSERT_EQ(count, kProgramIconSizes.size());
  for (int size : kProgramIconSizes) {
    SCOPED_TRACE(size);
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_NE(image, nullptr);
    HICON icon = CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(module, image))),
                                          SizeofResource(module, image), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    // The tile is opaque in the middle, the corners of the rounded tile clear.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = size;
    header.bmiHeader.biHeight = -size;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, size, pixels.data(), &header, DIB_RGB_COLORS), size);
    DeleteDC(dc);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[static_cast<size_t>(size / 2) * size + 1] >> 24, 0xFFu);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace tesselin::testing
