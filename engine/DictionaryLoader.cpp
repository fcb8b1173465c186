#include "engine/DictionaryLoader.h"

#include <string>

#include "common/FileRead.h"
#include "common/Utf8.h"
#include "engine/Lexicon.h"
#include "engine/WordSet.h"

namespace tesselin {

namespace {

bool ReadDecoded(std::u16string_view path, std::u16string& text) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  text = DecodeUtf8(bytes);
  return true;
}

// What reading in text mode does to line ends: CR LF becomes LF, a lone CR stays.
void CrLfToLf(std::u16string& text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    text[out++] = text[i];
  }
  text.resize(out);
}

}  // namespace

bool LoadLexiconFile(Lexicon& lexicon, std::u16string_view path) {
  std::u16string text;
  if (!ReadDecoded(path, text)) return false;
  lexicon.Build(text);
  return true;
}

bool LoadWordSetFile(WordSet& set, std::u16string_view path) {
  std::u16string text;
  if (!ReadDecoded(path, text)) return false;
  set.Build(text);
  return true;
}

bool LoadContractionsFile(ContractionMap& map, std::u16string_view path) {
  std::u16string text;
  if (!ReadDecoded(path, text)) return false;
  CrLfToLf(text);
  map.Build(text);
  return true;
}

}  // namespace tesselin
