/*
 * Turns fortune files into paragraphs as a user would type them, then derives test input from
 * these documents. Loading splits each file at its separators and unwraps the pieces; interleaving
 * and typo making both take such documents and keep no state between calls. Typo making first
 * collects the places of all usable words, shuffles them, and spoils one after another until
 * enough samples exist. The outcome depends on document order and on the state of the caller's
 * random generator.
 */
#include "tools/tesselin/DevelopmentText.h"

#include <algorithm>
#include <filesystem>

#include "common/CharClass.h"
#include "common/FileRead.h"
#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "tools/tesselin/Autocorrect.h"

namespace tesselin {

namespace {

bool IsArt(const std::string& name) { return name.find("art") != std::string::npos; }

// The fortune files are wrapped at about 70 columns; a user types a paragraph
// as one line. Single line breaks become spaces, blank lines stay.
std::u16string Unwrap(std::u16string_view text) {
  std::u16string result;
  for (size_t i = 0; i < text.size(); ++i) {
    // A break stays if it ends the text or touches another break, so "a\nb\n\nc" becomes "a
    // b\n\nc": the first break is joined, the pair stays.
    if (text[i] != u'\n' || i + 1 == text.size() || text[i + 1] == u'\n' || (i > 0 && text[i - 1] == u'\n')) {
      result.push_back(text[i]);
      continue;
    }
    while (!result.empty() && (result.back() == u' ' || result.back() == u'\t')) result.pop_back();
    result.push_back(u' ');
    while (i + 1 < text.size() && (text[i + 1] == u' ' || text[i + 1] == u'\t')) ++i;
  }
  return result;
}

// An index into the documents and UTF-16 offsets, not a copy of the word; valid only while the
// documents stay unchanged.
struct WordPlace {
  size_t document;
  size_t start;
  size_t length;
};

}  // namespace

std::vector<std::u16string> LoadFortunes(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty loop and so no documents,
  // not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && entry.path().extension() == ".u8" && !IsArt(name)) {
      files.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified; without sorting, the same seed could pick other samples on
  // another machine.
  std::sort(files.begin(), files.end());
  std::vector<std::u16string> documents;
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadWholeFile(DecodeUtf8(file), bytes)) continue;
    const std::u16string text = DecodeUtf8(bytes);
    size_t begin = 0;
    while (begin < text.size()) {
      size_t end = text.find(u"\n%\n", begin);
      if (end == std::u16string::npos) end = text.size();
      std::u16string document = text.substr(begin, end - begin);
      // Removes a separator the search missed because the line break before it was already
      // consumed or never existed. In "A\n%\n%\nB" the second piece starts at 4 as "%\nB" and is
      // cut down to "B".
      if (!document.empty() && document[0] == u'%') document.erase(0, 1);
      while (!document.empty() && (document[0] == u'\n')) document.erase(0, 1);
      // The added break ends the last word, which otherwise would not count as finished when the
      // document is typed.
      if (document.size() > 10) documents.push_back(Unwrap(document) + u"\n");
      begin = end + 3;
    }
  }
  return documents;
}

namespace {

std::vector<std::u16string> LinesOf(const std::vector<std::u16string>& documents) {
  std::vector<std::u16string> lines;
  for (const std::u16string& document : documents) {
    size_t begin = 0;
    while (begin < document.size()) {
      size_t end = document.find(u'\n', begin);
      if (end == std::u16string::npos) end = document.size();
      if (end > begin) lines.push_back(document.substr(begin, end - begin) + u"\n");
      begin = end + 1;
    }
  }
  return lines;
}

}  // namespace

std::vector<BilingualLine> InterleaveLines(const std::vector<std::u16string>& englishDocuments,
                                           const std::vector<std::u16string>& germanDocuments, size_t blockLines) {
  const std::vector<std::u16string> lines[2] = {LinesOf(englishDocuments), LinesOf(germanDocuments)};
  std::vector<BilingualLine> result;
  // A step of zero would never advance the loop below.
  if (blockLines == 0) return result;
  // With 7 English and 4 German lines in blocks of 3, the rounds start at 0 and 3; the second has
  // one German line, and the seventh English line is dropped.
  for (size_t first = 0; first < lines[0].size() && first < lines[1].size(); first += blockLines) {
    for (size_t l = 0; l < 2; ++l) {
      const size_t end = std::min(first + blockLines, lines[l].size());
      for (size_t i = first; i < end; ++i) {
        result.push_back({l == 0 ? Language::English : Language::German, lines[l][i]});
      }
    }
  }
  return result;
}

std::vector<TypoSample> MakeTypoSamples(const std::vector<std::u16string>& documents,
                                        const CorrectionEngine& engine, size_t count, std::mt19937& random) {
  std::vector<WordPlace> places;
  for (size_t d = 0; d < documents.size(); ++d) {
    const std::u16string& text = documents[d];
    size_t i = 0;
    while (i < text.size()) {
      if (!IsAlphabetic(text[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < text.size() && IsAlphabetic(text[j])) ++j;
      // Whole words only: not glued to digits, apostrophes or other letters.
      const bool glued = (i > 0 && (IsAlphanumeric(text[i - 1]) || text[i - 1] == u'\'')) ||
                         (j < text.size() && (IsAlphanumeric(text[j]) || text[j] == u'\'' || text[j] == u'\u2019'));
      const std::u16string_view word = std::u16string_view(text).substr(i, j - i);
      // "don't" gives no sample: the apostrophe glues both "don" and "t".
      if (!glued && word.size() >= 3 &&
          (engine.MainLexicon().Contains(word) || engine.NamesLexicon().Contains(word))) {
        places.push_back({d, i, j - i});
      }
      i = j;
    }
  }
  std::shuffle(places.begin(), places.end(), random);
  const KeyboardNeighbours keyboard;
  std::vector<TypoSample> samples;
  for (const WordPlace& place : places) {
    if (samples.size() >= count) break;
    const std::u16string& text = documents[place.document];
    TypoSample sample;
    sample.intended = text.substr(place.start, place.length);
    sample.kind = kTypoKinds[std::uniform_int_distribution<size_t>(0, kTypoKinds.size() - 1)(random)];
    const std::optional<std::u16string> typo = MakeTypo(sample.intended, sample.kind, random, keyboard);
    // A rejected typo uses up its place and the next one is tried, so fewer than `count` samples
    // can result.
    if (!typo || engine.MainLexicon().Contains(*typo) || engine.NamesLexicon().Contains(*typo)) continue;
    sample.typo = *typo;
    // Text after the word is dropped, so the context ends with the typo; the evaluation relies on
    // this when it cuts the typo off by its length.
    const std::u16string before = text.substr(0, place.start) + sample.typo;
    const TypingContext context = ContextBefore(before);
    sample.context = std::u16string(context.text);
    sample.reachesDocumentStart = context.reachesDocumentStart;
    samples.push_back(std::move(sample));
  }
  return samples;
}

}  // namespace tesselin
