/*
 * Reads take no lock: they open the file with full sharing, copy it whole into memory and report
 * whether the copy can be relied on. Appends wait for the named mutex that the rewriting code also
 * takes, so an append cannot fall between another writer's read and its replacement of the file.
 * Both find the file through the same path function, and both treat an empty path as nothing to
 * work on.
 */
#include "common/win/LearnedWordsFile.h"

#include <windows.h>

#include "common/LearnedWords.h"
#include "common/win/UserFolder.h"
#include "common/win/WinHandles.h"

namespace tesselin {

std::u16string LearnedWordsPath() {
  std::u16string folder = PerUserFolder();
  if (folder.empty()) return folder;
  return folder + u"\\learned_words.txt";
}

WholeFileRead ReadLearnedWordsBytes(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return WholeFileRead::Missing;
  UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    // Just these two errors mean that nothing is stored. A refused or blocked open has to be
    // Incomplete, because ForgetLearnedWords rewrites the file from any other result.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? WholeFileRead::Missing
                                                                          : WholeFileRead::Incomplete;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return WholeFileRead::Incomplete;
  if (size.QuadPart == 0) return WholeFileRead::Complete;
  // The limit itself is already too large, and the test comes before the narrowing to DWORD below.
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) >= kLearnedWordsFileLimit) {
    return WholeFileRead::Incomplete;
  }
  const DWORD wanted = static_cast<DWORD>(size.QuadPart);
  bytes.resize(wanted);
  DWORD got = 0;
  // A failed read counts as 0 bytes, so the resize below also drops the zero filler.
  if (!ReadFile(file.Get(), bytes.data(), wanted, &got, nullptr)) got = 0;
  bytes.resize(got);
  return got == wanted ? WholeFileRead::Complete : WholeFileRead::Incomplete;
}

std::string ReadLearnedWordsFile() {
  std::string bytes;
  ReadLearnedWordsBytes(LearnedWordsPath(), bytes);
  return bytes;
}

bool AppendLearnedWordRecord(std::string_view bytes) {
  const std::u16string path = LearnedWordsPath();
  if (path.empty() || bytes.size() > MAXDWORD) return false;
  // Taken before the open: a rewrite moves a new file over this path, and a handle opened earlier
  // would append to the replaced one.
  NamedMutexHold lock(kLearnedWordsMutexName, kFileMutexWaitMs);
  if (!lock.Held()) return false;
  // The tray program creates the file; an append never does.
  UniqueHandle file(CreateFileW(WidePtr(path), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return ok && written == bytes.size();
}

}  // namespace tesselin
