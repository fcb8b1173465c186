// Stands in for a downloaded installer: writes the parameters it was started
// with, how it was asked to show itself and the size of its own file (which
// tells a copy with bytes appended from the original) to installer-run.txt
// beside itself, then ends.
#include <windows.h>

#include <string>

int main() {
  std::wstring command = GetCommandLineW();
  // The parameters: what follows the program name, quoted or not.
  size_t start = 0;
  if (!command.empty() && command[0] == L'"') {
    start = command.find(L'"', 1);
    start = start == std::wstring::npos ? command.size() : start + 1;
  } else {
    start = command.find(L' ');
    if (start == std::wstring::npos) start = command.size();
  }
  while (start < command.size() && command[start] == L' ') ++start;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  const unsigned long long size =
      GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)
          ? (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow
          : 0;
  const std::wstring record =
      command.substr(start) + L"\n" + std::to_wstring(show) + L"\n" + std::to_wstring(size) + L"\n";

  path = path.substr(0, path.find_last_of(L'\\') + 1) + L"installer-run.txt";
  const std::string utf8(record.begin(), record.end());  // ASCII parameters
  HANDLE file = CreateFileW((path + L".new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW((path + L".new").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
