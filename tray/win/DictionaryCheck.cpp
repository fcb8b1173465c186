/*
 * Looks for the dictionary files beside a given DLL by opening them and reading one byte, and
 * stops at the first language that has neither form.
 */
#include "tray/win/DictionaryCheck.h"

#include <windows.h>

#include "common/win/WinHandles.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {

namespace {

constexpr const char16_t* kLanguageTags[] = {u"en_US", u"de_DE"};

// Opens for reading and holds at least one byte.
bool ReadableFile(const std::u16string& path) {
  // Sharing read, write and delete lets the check open a file that another program holds open for
  // these.
  UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  char first = 0;
  DWORD read = 0;
  // At the end of a file ReadFile succeeds with 0 bytes, so the count is what rules out an empty
  // file.
  return ReadFile(file.Get(), &first, 1, &read, nullptr) && read == 1;
}

}  // namespace

DictionaryState CheckDictionariesBeside(const std::u16string& dllPath) {
  const size_t slash = dllPath.find_last_of(u"\\/");
  if (dllPath.empty() || slash == std::u16string::npos) return DictionaryState::NoRegisteredDll;
  // The slash is kept: C:\App\tip.dll gives C:\App\dictionaries\.
  const std::u16string folder = dllPath.substr(0, slash + 1) + u"dictionaries\\";
  for (const char16_t* tag : kLanguageTags) {
    const std::u16string base = folder + tag;
    if (!ReadableFile(base + u"_image.bin") && !ReadableFile(base + u".txt")) return DictionaryState::Missing;
  }
  return DictionaryState::Complete;
}

DictionaryState CheckRegisteredDictionaries() { return CheckDictionariesBeside(RegisteredTipPath()); }

}  // namespace tesselin
