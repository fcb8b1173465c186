// The learned-words list and the text lines that denote it. The file is a
// log of lines: a word line adds one to the word's count, a take-back line
// ("-" and the word) removes one. Both deliverables build and read lists
// with these functions; the file itself is handled in win/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin {

// One word and how often it was kept; apostrophes are always U+0027.
struct LearnedEntry {
  std::u16string word;
  int32_t count = 0;
  bool operator==(const LearnedEntry&) const = default;
};

// Entries in the order in which their words first appeared.
using LearnedWordsList = std::vector<LearnedEntry>;

// From this count on a word counts as learned; below it is a candidate.
inline constexpr int32_t kLearnedThreshold = 2;
// A file of this many bytes or more reads as empty.
inline constexpr size_t kLearnedWordsFileLimit = 16777216;

// 2 to 31 characters of letters, digits, ' - U+2018 U+2019, at least one
// letter, not starting with '-'.
bool IsLearnableWord(std::u16string_view word);

// U+2018 and U+2019 replaced by U+0027.
std::u16string StraightenApostrophes(std::u16string_view word);

// One word line: count + 1, or a new entry of count 1 at the end.
void AddLearnedWord(LearnedWordsList& list, std::u16string_view word);
// One take-back line: count - 1, the entry removed below 1; unknown: nothing.
void TakeBackLearnedWord(LearnedWordsList& list, std::u16string_view word);
// Count of the entry with exactly that word; 0 when there is none.
int32_t LearnedCount(const LearnedWordsList& list, std::u16string_view word);

// UTF-8 of the word, apostrophes straightened, and a line feed.
std::string WordRecordLine(std::u16string_view word);
// "-" and WordRecordLine(word).
std::string TakeBackRecordLine(std::u16string_view word);

// Applies the lines of a file's bytes in order to an empty list; lines that
// are neither word nor take-back lines are ignored.
LearnedWordsList ParseLearnedWords(std::string_view bytes);
// Each entry as its word repeated count times, one line each.
std::string SerializeLearnedWords(const LearnedWordsList& list);

// Removes every entry whose word equals one of `words` when A-Z and
// U+00C0..U+00DE (but U+00D7) are taken as their lower-case forms; the rest
// keep their order and counts. Returns how many entries went.
size_t RemoveForgottenWords(LearnedWordsList& list, const std::vector<std::u16string>& words);

}  // namespace tesselin
