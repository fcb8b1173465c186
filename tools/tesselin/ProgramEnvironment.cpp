/*
 * Offers the same three functions in two sets, chosen at compile time: one asks the Win32 API, the
 * other decodes argv and reads the /proc/self/exe link. They share no state and need no order of
 * calls.
 */
#include "tools/tesselin/ProgramEnvironment.h"

#include "common/Utf8.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <cstdio>
#else
#include <unistd.h>
#endif

namespace tesselin {

#ifdef _WIN32

std::vector<std::u16string> ProgramArguments(int, char**) {
  std::vector<std::u16string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(wide[i]));
  // CommandLineToArgvW returns one block for the whole array, freed only after the strings have
  // been copied.
  LocalFree(wide);
  return arguments;
}

std::u16string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call is repeated: 260, 520, 1040 characters.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  path.resize(slash + 1);
  return std::u16string(reinterpret_cast<const char16_t*>(path.data()), path.size());
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

#else

std::vector<std::u16string> ProgramArguments(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(DecodeUtf8(argv[i]));
  return arguments;
}

std::u16string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path silently, so a completely filled buffer is treated as failure.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // The separator stays: "/opt/x/tool" becomes "/opt/x/".
  path.resize(slash + 1);
  return DecodeUtf8(path);
}

void UseBinaryStandardStreams() {}

#endif

}  // namespace tesselin
