// The learned-words file in the per-user folder, as both deliverables use
// it: its path, the lock-free read, and the text input processor's append
// under the writers' mutex.
#pragma once

#include <string>
#include <string_view>

namespace tesselin {

inline constexpr wchar_t kLearnedWordsMutexName[] = L"Local\\TesselinLearnedWords";

// <per-user folder>\learned_words.txt; empty without the folder.
std::u16string LearnedWordsPath();

enum class WholeFileRead {
  Missing,     // no file (or no path): nothing stored
  Complete,    // every byte read; an empty file counts here
  Incomplete,  // unreadable, over the size limit, or read short
};

// Reads the file at `path` in one go when it is 1 to kLearnedWordsFileLimit-1
// bytes long. `bytes` receives what was read, also when Incomplete.
WholeFileRead ReadLearnedWordsBytes(const std::u16string& path, std::string& bytes);

// The file's bytes; empty when missing, unreadable, empty or too large.
std::string ReadLearnedWordsFile();

// Appends `bytes` to an existing file under the writers' mutex (200 ms).
// True only when every byte was written.
bool AppendLearnedWordRecord(std::string_view bytes);

}  // namespace tesselin
