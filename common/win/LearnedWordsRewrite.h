// Tray program side of the learned-words file: making sure it exists,
// rewriting it atomically, forgetting words, and watching its folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/win/WinHandles.h"

namespace tesselin {

// Creates the per-user folder and an empty file when missing; the folder
// path, or empty text when the folder cannot be made.
std::u16string EnsureLearnedWordsFile();

// Writes `bytes` to "<file>.new", flushes it and moves it over the file with
// write-through, all under the writers' mutex. True on success; on failure
// the old file stays and no ".new" file is left.
bool ReplaceLearnedWordsFile(std::string_view bytes);

// Removes the entries matching any of `words` (Latin-1 capitals folded) in
// one rewrite. The mutex is held from the read to the rewrite, so that no
// append lands in between and is lost; a file that cannot be read in full
// is left alone and the call fails.
bool ForgetLearnedWords(const std::vector<std::u16string>& words);

// Empties the file (0 bytes; it still exists).
bool ForgetAllLearnedWords();

// A change notification of the per-user folder (file names, sizes, write
// times; no subfolders); invalid when the folder cannot be watched.
FolderChangeWatch WatchLearnedWordsFolder();

}  // namespace tesselin
