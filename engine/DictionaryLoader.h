// Reading the word-list files into their structures. A file that cannot be
// opened or read leaves its structure as it was; one that opens is decoded as
// UTF-8 and built, even when it holds no valid line.
#pragma once

#include <string>
#include <string_view>

namespace tesselin {

class Lexicon;
class WordSet;
class ContractionMap;

// The text that the loaders below build from a file's bytes: word lists and
// word sets decoded as they are, contractions with CR LF as LF.
std::u16string DecodeWordListText(std::string_view bytes);
std::u16string DecodeContractionsText(std::string_view bytes);

// Word lists ("word count" lines), read in binary mode.
bool LoadLexiconFile(Lexicon& lexicon, std::u16string_view path);
// Word sets (one item per line, "#" comments), read in binary mode.
bool LoadWordSetFile(WordSet& set, std::u16string_view path);
// Contractions ("key replacement" lines), read as text: CR LF becomes LF.
bool LoadContractionsFile(ContractionMap& map, std::u16string_view path);

}  // namespace tesselin
