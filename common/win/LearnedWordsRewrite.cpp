/*
 * Changes the file by building a complete new one beside it and moving that over the old name, so
 * a reader finds either the old content or the new. Each rewrite first makes sure the folder and
 * file exist, then takes the writers' mutex, and only then touches the content. Forgetting words
 * is a read, parse, filter and serialise cycle inside that lock; emptying the file is a
 * replacement with no bytes.
 */
#include "common/win/LearnedWordsRewrite.h"

#include "common/LearnedWords.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/UserFolder.h"
#include "common/win/WinHandles.h"

namespace tesselin {

namespace {

// The rewrite itself; the caller holds the writers' mutex.
bool ReplaceWhileLocked(const std::u16string& path, std::string_view bytes) {
  if (bytes.size() > MAXDWORD) return false;
  const std::u16string newPath = path + u".new";
  // CREATE_ALWAYS truncates a ".new" file left by an interrupted run, and share mode 0 keeps
  // others out while it is being filled.
  UniqueHandle file(CreateFileW(WidePtr(newPath), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  if (!file.Valid()) return false;
  bool written = true;
  // Empty content needs no write, as the file was just created with 0 bytes.
  if (!bytes.empty()) {
    DWORD count = 0;
    written = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
              count == bytes.size();
  }
  // Flushed before the move, so that the real name does not come to stand for data that is not yet
  // on disk.
  const bool flushed = FlushFileBuffers(file.Get()) != FALSE;
  // The handle shares nothing, so the move would fail while it is open.
  file.Reset();
  if (written && flushed &&
      MoveFileExW(WidePtr(newPath), WidePtr(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Reached after a failed write, flush or move alike; the old file has not been touched.
  DeleteFileW(WidePtr(newPath));
  return false;
}

}  // namespace

std::u16string EnsureLearnedWordsFile() {
  const std::u16string folder = PerUserFolder();
  if (!CreatePerUserFolder(folder)) return {};
  const std::u16string path = folder + u"\\learned_words.txt";
  // Opening with OPEN_ALWAYS makes an empty file when there is none.
  UniqueHandle file(CreateFileW(WidePtr(path), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return folder;
}

bool ReplaceLearnedWordsFile(std::string_view bytes) {
  if (EnsureLearnedWordsFile().empty()) return false;
  NamedMutexHold lock(kLearnedWordsMutexName, kFileMutexWaitMs);
  if (!lock.Held()) return false;
  return ReplaceWhileLocked(LearnedWordsPath(), bytes);
}

bool ForgetLearnedWords(const std::vector<std::u16string>& words) {
  if (EnsureLearnedWordsFile().empty()) return false;
  NamedMutexHold lock(kLearnedWordsMutexName, kFileMutexWaitMs);
  if (!lock.Held()) return false;
  const std::u16string path = LearnedWordsPath();
  std::string bytes;
  // Rewriting from a partial read would drop the words it did not see.
  if (ReadLearnedWordsBytes(path, bytes) == WholeFileRead::Incomplete) return false;
  // The list holds words with counts, so the rewrite also tidies: take-back lines are settled and
  // unusable lines disappear.
  LearnedWordsList list = ParseLearnedWords(bytes);
  RemoveForgottenWords(list, words);
  return ReplaceWhileLocked(path, SerializeLearnedWords(list));
}

bool ForgetAllLearnedWords() { return ReplaceLearnedWordsFile({}); }

FolderChangeWatch WatchLearnedWordsFolder() {
  const std::u16string folder = PerUserFolder();
  if (folder.empty()) return {};
  // An append shows up as a change of size or write time, a replacement as a change of file name.
  return FolderChangeWatch(FindFirstChangeNotificationW(
      WidePtr(folder), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
}

}  // namespace tesselin
