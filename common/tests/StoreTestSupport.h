// Helpers of the Windows tests of the settings and stores: a clean per-user
// state, the helper process beside the test, and small file utilities.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/win/WinHandles.h"

namespace tesselin::testing {

// Removes every setting and per-user file that the tests touch.
inline void ClearUserState(const std::u16string& perUserFolder) {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tesselin");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"TesselinTray");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\DWM", L"AccentColor");
  if (perUserFolder.empty()) return;
  for (const char16_t* name : {u"\\learned_words.txt", u"\\learned_words.txt.new", u"\\diagnostics.log"}) {
    DeleteFileW(WidePtr(perUserFolder + name));
  }
}

inline std::u16string ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string folder = FromWide(path, length);
  return folder.substr(0, folder.find_last_of(u"\\/") + 1);
}

// Starts the program at `exe` with `arguments`; the process handle, or none.
inline UniqueHandle StartProcess(const std::u16string& exe, const std::u16string& arguments,
                                 DWORD* processId = nullptr) {
  std::u16string commandLine = u"\"" + exe + u"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(WidePtr(exe), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return UniqueHandle();
  }
  CloseHandle(process.hThread);
  if (processId) *processId = process.dwProcessId;
  return UniqueHandle(process.hProcess);
}

// Starts a program of the test's folder with `arguments`; the process
// handle, or none.
inline UniqueHandle StartProgramBeside(const std::u16string& fileName, const std::u16string& arguments) {
  return StartProcess(ProgramFolder() + fileName, arguments);
}

// Starts the helper program with `arguments`; the process handle, or none.
inline UniqueHandle StartChild(const std::u16string& arguments) {
  return StartProgramBeside(u"common_store_child.exe", arguments);
}

// Waits for a started process to end; its exit code, or -1 (and the process
// ended) when it did not end within the wait.
inline int WaitForExitCode(const UniqueHandle& process, DWORD timeoutMs) {
  if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 99);
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return static_cast<int>(code);
}

// Runs the helper to its end; its exit code, or -1 when it did not run.
inline int RunChild(const std::u16string& arguments, DWORD timeoutMs = 60000) {
  UniqueHandle process = StartChild(arguments);
  if (!process.Valid()) return -1;
  return WaitForExitCode(process, timeoutMs);
}

inline std::u16string TempFilePath(const char16_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return FromWide(folder) + name;
}

inline bool FileExists(const std::u16string& path) {
  return GetFileAttributesW(WidePtr(path)) != INVALID_FILE_ATTRIBUTES;
}

// Reads with every sharing mode, as the programs' own readers do: a test that
// polls a file must never be the reason its writer's replace fails (the
// C runtime's fopen does not share deletion, which a replace needs).
inline std::string ReadBytes(const std::u16string& path) {
  std::string bytes;
  UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

inline bool WriteBytes(const std::u16string& path, const std::string& bytes) {
  FILE* file = _wfopen(WidePtr(path), L"wb");
  if (!file) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

// Lines of a text file, without their line feeds.
inline std::vector<std::string> ReadLines(const std::u16string& path) {
  std::vector<std::string> lines;
  const std::string bytes = ReadBytes(path);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tesselin::testing
