/*
 * Loads a dictionary file in three steps: read all its bytes, decode them to UTF-16, and pass the
 * text to the structure's Build. Decoding has its own public functions, so other code holding the
 * bytes can get exactly the text the loaders build from. A failed read returns before Build runs.
 */
#include "engine/DictionaryLoader.h"

#include <string>

#include "common/FileRead.h"
#include "common/Utf8.h"
#include "engine/Lexicon.h"
#include "engine/WordSet.h"

namespace tesselin {

namespace {

// What reading in text mode does to line ends: CR LF becomes LF, a lone CR stays.
void CrLfToLf(std::u16string& text) {
  // Compacts in place: `out` never passes `i`, so no unread character is overwritten. "a\r\r\nb"
  // becomes "a\r\nb": only the CR directly before the LF goes, and the result is not scanned
  // again.
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    text[out++] = text[i];
  }
  text.resize(out);
}

}  // namespace

std::u16string DecodeWordListText(std::string_view bytes) { return DecodeUtf8(bytes); }

std::u16string DecodeContractionsText(std::string_view bytes) {
  std::u16string text = DecodeUtf8(bytes);
  CrLfToLf(text);
  return text;
}

namespace {

// `text` is assigned only after a successful read.
bool ReadText(std::u16string_view path, std::u16string (*decode)(std::string_view), std::u16string& text) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  text = decode(bytes);
  return true;
}

}  // namespace

bool LoadLexiconFile(Lexicon& lexicon, std::u16string_view path) {
  std::u16string text;
  if (!ReadText(path, DecodeWordListText, text)) return false;
  lexicon.Build(text);
  return true;
}

bool LoadWordSetFile(WordSet& set, std::u16string_view path) {
  std::u16string text;
  if (!ReadText(path, DecodeWordListText, text)) return false;
  set.Build(text);
  return true;
}

bool LoadContractionsFile(ContractionMap& map, std::u16string_view path) {
  std::u16string text;
  if (!ReadText(path, DecodeContractionsText, text)) return false;
  map.Build(text);
  return true;
}

}  // namespace tesselin
