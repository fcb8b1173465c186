// Writes one language's files into the dictionaries folder.
#pragma once

#include <string>

#include "tools/dictbuild/Dictionary.h"

namespace tesselin::dictbuild {

// The lexicon text: one "word count" line per entry, LF line ends.
std::string LexiconText(const std::vector<LexiconLine>& lines);
// A word-set text: the header comment, then one item per line.
std::string WordSetText(const std::string& header, const std::vector<std::u16string>& items);
// The contractions text: "key replacement" lines, no comments (the format has none).
std::string ContractionsText(const std::vector<std::pair<std::u16string, std::u16string>>& entries);
// The counts file bytes.
std::string CountsFileBytes(const Dictionary& dictionary);

// Writes T.txt, T_names.txt, T_contractions.txt, T_abbreviations.txt,
// T_noun_markers.txt, T_s_stems.txt and T_counts.bin. Each file goes to
// "<name>.new" first and is then renamed over the target.
bool WriteDictionary(const Dictionary& dictionary, const std::string& folder, std::string& error);

// Writes bytes to folder/name the same way.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tesselin::dictbuild
