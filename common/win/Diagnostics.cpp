#include "common/win/Diagnostics.h"

#include <windows.h>
#include <shellapi.h>

#include "common/ShellParameters.h"
#include "common/win/Settings.h"
#include "common/win/UserFolder.h"
#include "common/win/WinHandles.h"

namespace tesselin {

namespace {

// Lets the file be opened here while another program has it open for reading, writing or deletion,
// if that program shares it too.
constexpr DWORD kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void StartWithFile(const wchar_t* program, const std::u16string& parameters) {
  ShellExecuteW(nullptr, nullptr, program, WidePtr(parameters), nullptr, SW_SHOWNORMAL);
}

}  // namespace

std::u16string DiagnosticsPath() {
  std::u16string folder = PerUserFolder();
  if (folder.empty()) return folder;
  return folder + u"\\diagnostics.log";
}

std::u16string EnsureDiagnosticsFile() {
  const std::u16string folder = PerUserFolder();
  if (!CreatePerUserFolder(folder)) return {};
  const std::u16string path = folder + u"\\diagnostics.log";
  // OPEN_ALWAYS keeps the contents of an existing file, and attribute access suffices because
  // nothing is read or written.
  UniqueHandle file(CreateFileW(WidePtr(path), FILE_READ_ATTRIBUTES, kAnySharing, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return {};
  return path;
}

bool SetDiagnostics(SettingsWriter& settings, bool on) {
  const bool saved = WriteSwitchSetting(kDiagnosticsValue, on);
  if (on) EnsureDiagnosticsFile();
  settings.SetDiagnosticsField(on ? 1 : 0);
  return saved;
}

bool ClearDiagnosticsFile() {
  const std::u16string path = DiagnosticsPath();
  if (path.empty()) return false;
  NamedMutexHold lock(kDiagnosticsMutexName, kFileMutexWaitMs);
  if (!lock.Held()) return false;
  // CREATE_ALWAYS truncates on opening, so no write follows. Declared after the lock, the handle
  // closes before the mutex is released.
  UniqueHandle file(
      CreateFileW(WidePtr(path), GENERIC_WRITE, kAnySharing, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.Valid();
}

void OpenDiagnosticsFile() {
  const std::u16string path = EnsureDiagnosticsFile();
  if (!path.empty()) StartWithFile(L"notepad.exe", NotepadParameters(path));
}

void ShowDiagnosticsFileInFolder() {
  const std::u16string path = EnsureDiagnosticsFile();
  if (!path.empty()) StartWithFile(L"explorer.exe", ExplorerSelectParameters(path));
}

}  // namespace tesselin
