/*
 * Puts the machine into a known state for the installer tests and reads back what a setup program
 * did to it, through plain Win32 calls. StartProcess launches programs and RunProcess waits for
 * their end; RunInstaller and Uninstall build on the latter. The registry and file readers answer
 * with an empty or absent value instead of an error, so that checks can poll them. FindLeftovers
 * gathers such checks into one record, and Uninstall waits until that record is clear. TextHost
 * steers a helper process through a named event, which has to exist before the process starts.
 */
#include "tests/installer/InstallerSupport.h"

#include <psapi.h>
#include <shlobj.h>

#include <cstdlib>

#include "common/tests/StoreTestSupport.h"
#include "common/win/ServiceIds.h"

namespace tesselin::installertest {
namespace {

// KF_FLAG_DONT_VERIFY yields the path even when the folder does not exist yet. The buffer is freed
// after a failure too, where freeing null does nothing and the result stays empty.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) result = path;
  CoTaskMemFree(path);
  return result;
}

}  // namespace

std::wstring InstalledPath(const wchar_t* name) { return std::wstring(kInstallFolder) + L"\\" + name; }

std::wstring GuidText(const GUID& guid) {
  // A GUID in braces takes 38 characters, 39 with its terminator, so 40 are enough.
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

std::wstring ServerKey() { return L"Software\\Classes\\CLSID\\" + GuidText(kTextServiceClsid); }

std::wstring FrameworkRecord() { return L"Software\\Microsoft\\CTF\\TIP\\" + GuidText(kTextServiceClsid); }

std::wstring RegisteredServerPath() {
  return ReadString(HKEY_LOCAL_MACHINE, ServerKey() + L"\\InprocServer32", nullptr).value_or(L"");
}

std::wstring PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::wstring path(value, value + strlen(value));  // the build's paths are ASCII
  // "/out/setup.exe" becomes "Z:/out/setup.exe" here and "Z:\out\setup.exe" after the loop. A path
  // that starts with a drive letter just has its slashes turned.
  if (path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::wstring TestProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  // The + 1 keeps the separator, so a file name can be appended directly. Without a separator,
  // npos + 1 wraps to 0 and the folder is empty.
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

UniqueHandle StartProcess(const std::wstring& commandLine) {
  // CreateProcessW may write into the command line it is given, so it gets a copy that can be
  // changed.
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return UniqueHandle();
  // Only the process handle goes to the caller; the thread handle would otherwise leak with each
  // start.
  CloseHandle(process.hThread);
  return UniqueHandle(process.hProcess);
}

HWND WizardOf(DWORD processId) {
  // A window callback has to be a plain function, so the lambda captures nothing and reaches the
  // wanted process and the result through this struct, passed as LPARAM.
  struct Search {
    DWORD processId;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // TRUE moves on to the next window. FALSE, below, ends the enumeration at the first match.
        if (owner != s->processId || !IsWindowVisible(window) || !GetDlgItem(window, 1)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int RunProcess(const std::wstring& commandLine, DWORD timeoutMs) {
  UniqueHandle process = StartProcess(commandLine);
  if (!process) return -1;
  return testing::WaitForExitCode(process, timeoutMs);
}

int RunInstaller(const std::wstring& setup, const std::wstring& switches, DWORD timeoutMs) {
  return RunProcess(L"\"" + setup + L"\" " + switches, timeoutMs);
}

namespace {

// CLSID_TF_InputProcessorProfiles and CLSID_TF_CategoryMgr.
constexpr const wchar_t* kFrameworkClassKeys[] = {
    L"Software\\Classes\\CLSID\\{33C53A50-F456-4884-B049-85FD643ECFED}\\InprocServer32",
    L"Software\\Classes\\CLSID\\{A4B544A1-438D-4B41-9325-869523E2D6C7}\\InprocServer32"};

// Writes the default value of both class keys. The byte count includes the terminator: a path of
// 10 characters is stored as 22 bytes.
void SetFrameworkServer(const std::wstring& path) {
  for (const wchar_t* key : kFrameworkClassKeys)
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, nullptr, REG_SZ, path.c_str(),
                    static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

// The old path is read in the initializer list, before the body overwrites it. The first key
// speaks for both classes, and the destructor writes its path back to both.
WineOwnFramework::WineOwnFramework()
    : standIn_(ReadString(HKEY_LOCAL_MACHINE, kFrameworkClassKeys[0], nullptr).value_or(L"")) {
  SetFrameworkServer(L"C:\\windows\\system32\\msctf.dll");
}

WineOwnFramework::~WineOwnFramework() {
  if (!standIn_.empty()) SetFrameworkServer(standIn_);
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFileBytes(const std::wstring& path) {
  // All three share modes are given so that a file another process still has open, such as a log,
  // can be read. A file that cannot be opened reads as empty, just like an empty one.
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool KeyExists(HKEY root, const std::wstring& path) {
  RegKey key;
  return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const wchar_t* name) {
  // Room for 1023 characters and the terminator. A longer text, a missing value and a value of a
  // non-text type all give nullopt. A null name reads the key's default value.
  wchar_t value[1024] = {};
  DWORD bytes = sizeof value;
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

std::optional<DWORD> ReadDword(HKEY root, const std::wstring& path, const wchar_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

bool TrayRunning() {
  // Being able to open the mutex is the whole test; it is not waited for, so the tray program's
  // hold on it is not disturbed.
  UniqueHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\TesselinTrayMutex"));
  return mutex.Valid();
}

DWORD TrayProcessId() {
  HWND window = FindWindowW(L"TesselinTrayWindow", nullptr);
  DWORD id = 0;
  if (window) GetWindowThreadProcessId(window, &id);
  return id;
}

std::wstring TrayProgramPath() {
  const DWORD id = TrayProcessId();
  if (id == 0) return {};
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  wchar_t path[1024] = {};
  DWORD length = 1024;
  if (!process || !QueryFullProcessImageNameW(process.Get(), 0, path, &length)) return {};
  return std::wstring(path, length);
}

std::wstring PerUserFolder() { return KnownFolder(FOLDERID_LocalAppData) + L"\\Tesselin"; }

std::wstring StartMenuShortcut() { return KnownFolder(FOLDERID_CommonPrograms) + L"\\Kandrel.lnk"; }

std::wstring InstallLocation() { return ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation").value_or(L""); }

bool StartWithWindowsApplied() {
  const auto machine = ReadString(HKEY_LOCAL_MACHINE, kChoiceKey, L"StartWithWindowsChoice");
  // The machine's value must be there first, as two missing values would compare equal and pass
  // for an applied choice.
  return machine && machine == ReadString(HKEY_CURRENT_USER, L"Software\\Tesselin", L"StartWithWindowsChoice");
}

namespace {

// "TesselinTIP.dll.old" counts as moved aside; a file named just ".old" does not, as something
// must come before the ending.
bool MovedAside(const std::wstring& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, L".old") == 0; }

ULONGLONG InstalledBytes(const std::wstring& folder) {
  ULONGLONG bytes = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring name = found.cFileName;
    // Following these two entries would recurse into the same folder or its parent without end.
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      bytes += InstalledBytes(folder + L"\\" + name);
    else if (!MovedAside(name))
      bytes += (ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return bytes;
}

}  // namespace

DWORD InstalledKilobytes(const std::wstring& folder) {
  // Rounds up once over the sum, not per file: 1024 bytes give 1, 1025 give 2, and an empty or
  // missing folder gives 0.
  return static_cast<DWORD>((InstalledBytes(folder) + 1023) / 1024);
}

std::string ReadLog(const std::wstring& path) {
  const std::string bytes = ReadFileBytes(path);
  std::string text;
  // Takes two bytes at a time, low byte first: 41 00 is "A", and the mark FF FE at the start
  // becomes 0xFEFF and is dropped. A unit from 0x80 up turns into "?", and an odd last byte is
  // ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (unit == 0xFEFF) continue;
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return text;
}

bool StopTray() {
  const DWORD id = TrayProcessId();
  // Without a window there is nobody to ask, so this succeeds only if the mutex is gone as well.
  if (id == 0) return !TrayRunning();
  // Opened before the message is posted: once the program has exited, its id could no longer be
  // opened to wait on.
  UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
  PostMessageW(FindWindowW(L"TesselinTrayWindow", nullptr), WM_COMMAND, 1004 /* ID_EXIT */, 0);
  return process && WaitForSingleObject(process.Get(), 20000) == WAIT_OBJECT_0 && WaitFor([] { return !TrayRunning(); });
}

Leftovers FindLeftovers() {
  Leftovers found{};
  found.folder = FileExists(kInstallFolder);
  found.serverKey = KeyExists(HKEY_LOCAL_MACHINE, ServerKey());
  found.frameworkRecord = KeyExists(HKEY_LOCAL_MACHINE, FrameworkRecord());
  found.uninstallEntry = KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey);
  found.runValue = ReadString(HKEY_CURRENT_USER, kRunKey, L"TesselinTray").has_value();
  found.shortcut = FileExists(StartMenuShortcut());
  found.tray = TrayRunning();
  found.choice = KeyExists(HKEY_LOCAL_MACHINE, kChoiceKey);
  return found;
}

std::string Describe(const Leftovers& l) {
  std::string text;
  // The comma goes before each item but the first, so the order of the calls below is the order in
  // the text.
  auto add = [&](bool present, const char* what) {
    if (present) text += std::string(text.empty() ? "" : ", ") + what;
  };
  add(l.folder, "install folder");
  add(l.serverKey, "COM server key");
  add(l.frameworkRecord, "framework record");
  add(l.uninstallEntry, "Add/Remove Programs entry");
  add(l.runValue, "Run value");
  add(l.shortcut, "Start menu shortcut");
  add(l.tray, "running tray");
  add(l.choice, "the installation's Start with Windows choice");
  return text.empty() ? "nothing" : text;
}

namespace {

// The uninstaller runs as a copy of itself in a temporary folder "~nsu<n>.tmp".
bool UninstallerCopyRunning() {
  DWORD ids[4096];
  DWORD bytes = 0;
  if (!K32EnumProcesses(ids, sizeof ids, &bytes)) return false;
  for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]));
    wchar_t path[1024] = {};
    DWORD length = 1024;
    if (!process || !QueryFullProcessImageNameW(process.Get(), 0, path, &length)) continue;
    const std::wstring image(path, length);
    const size_t file = image.find_last_of(L'\\');
    // With the backslash at 0, file - 1 would wrap around and the next search would cover the
    // whole path again.
    if (file == std::wstring::npos || file == 0) continue;
    // In "C:\Temp\~nsu1.tmp\Un.exe" this finds the backslash before "~nsu1.tmp", so the comparison
    // looks at the parent folder's name and not at the file's.
    const size_t folder = image.find_last_of(L'\\', file - 1);
    if (folder != std::wstring::npos && _wcsnicmp(image.c_str() + folder + 1, L"~nsu", 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool Uninstall(const std::wstring& switches) {
  // Read before the uninstaller runs, because that removes the entry holding it. The wait below
  // needs it too, for an installation outside kInstallFolder.
  const std::wstring location = InstallLocation();
  const std::wstring uninstaller = (location.empty() ? std::wstring(kInstallFolder) : location) + L"\\uninstall.exe";
  if (FileExists(uninstaller) && RunProcess(L"\"" + uninstaller + L"\" " + switches) != 0) return false;
  // With no uninstaller on disk the wait still decides: true at once on a clean machine, false
  // after 30 seconds if something stays.
  return WaitFor([&] { return !UninstallerCopyRunning() && !FindLeftovers().Any() && !FileExists(location); }, 30000);
}

}  // namespace tesselin::installertest

namespace tesselin::installertest {

bool TextHost::Start(const std::wstring& reportPath) {
  // A report from an earlier run would end the wait below before the new process has written
  // anything.
  DeleteFileW(reportPath.c_str());
  quit_ = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, L"Local\\TesselinTestTextHostQuit"));
  // If the event already exists, CreateEventW opens it as it is, possibly still set by an earlier
  // Stop, and the new process would quit at once.
  ResetEvent(quit_.Get());
  process_ = StartProcess(L"\"" + TestProgramFolder() + L"texthost.exe\" \"" + reportPath + L"\"");
  if (!process_) return false;
  processId_ = GetProcessId(process_.Get());
  // The file's existence is enough, since the host moves the finished report into place. An
  // "error" report also makes Start return true, so callers have to check report().
  if (!WaitFor([&] { return FileExists(reportPath); }, 60000)) return false;
  report_ = ReadFileBytes(reportPath);
  return true;
}

bool TextHost::Running() const { return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

void TextHost::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop. The report and
  // process id stay readable.
  if (!process_) return;
  SetEvent(quit_.Get());
  if (WaitForSingleObject(process_.Get(), 10000) != WAIT_OBJECT_0) TerminateProcess(process_.Get(), 99);
  process_.Reset();
}

}  // namespace tesselin::installertest
