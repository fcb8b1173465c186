// Reading the builder's inputs: whole files as decoded lines, and the test of
// what a dictionary word may look like.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tesselin::dictbuild {

// The file's lines, UTF-8 decoded, CR before LF removed; nullopt when the
// file cannot be read.
std::optional<std::vector<std::u16string>> ReadLines(const std::string& path);

// Narrow (UTF-8) text of a word, for messages and the report.
std::string Narrow(std::u16string_view text);
std::u16string Widen(std::string_view utf8);

// Leading and trailing blanks (space, tab) removed.
std::u16string_view Trim(std::u16string_view text);

// A word the engine can meet as one typed word: letters, with apostrophes
// (U+0027) only after a letter, at most 31 code units.
bool IsPlainWord(std::u16string_view word);

// True when the first character is upper-case and some character is.
bool StartsUpper(std::u16string_view word);
// Every letter lower-case.
bool AllLower(std::u16string_view word);
// Two or more letters, all of them upper-case (an acronym such as NATO).
bool AllCapitals(std::u16string_view word);

// The words whose lower-cased form is not among `knownKeys` (lower-cased):
// what a further source adds without giving a known word another casing.
std::vector<std::u16string> WordsNotIn(const std::vector<std::u16string>& words,
                                       const std::unordered_set<std::u16string>& knownKeys);

}  // namespace tesselin::dictbuild
