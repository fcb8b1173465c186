/*
 * Loads a finished dictionary folder through the engine and prints what it costs and how well it
 * fits sample texts. The two engines are loaded and measured first, then each language's files are
 * loaded again one by one for their entry counts and sizes. The contraction and abbreviation sets
 * from that second pass, with the engines, feed two measurements per language: how many text
 * tokens the lists know, and how often the engine would change a word of correct text. Reading,
 * counting and printing are kept apart, so the percentages are worked out only when printed.
 */
#include "tools/dictbuild/Report.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"
#include "engine/DictionaryLoader.h"
#include "engine/Lexicon.h"
#include "engine/WordSet.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

const char* const kTags[] = {"en_US", "de_DE"};
// Used only to list file sizes; the loading calls in PrintReport spell out the same seven endings
// themselves, so a renamed file must be changed in both places.
const char* const kSuffixes[] = {".txt", "_names.txt", "_contractions.txt", "_abbreviations.txt",
                                 "_noun_markers.txt", "_s_stems.txt", "_counts.bin"};


// Resident memory of the process in bytes (0 where unknown).
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  // The file gives sizes in pages, total first and resident second; the first is read only to
  // reach the second. If it cannot be opened, both stay 0.
  statm >> pages >> resident;
  return resident * 4096;
}

// Bytes the glibc allocator has handed out and not got back, so buffers freed during loading do
// not count here, though they may still show in the resident figure.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Each token ends in exactly one of covered, respelled or unknown, so these add up to tokens.
// inMain is a part of covered, not a fourth group.
struct Coverage {
  size_t tokens = 0;
  size_t inMain = 0;
  size_t covered = 0;
  size_t respelled = 0;  // contraction keys: the engine writes them its own way
  std::map<std::u16string, size_t> unknown;
};

// Measure has already tried the token itself in the engine's main list; the main list is asked
// here for the sake of stems and of the partner.
bool KnownTo(const CorrectionEngine& engine, const std::u16string& low) {
  return engine.MainLexicon().Contains(low) || engine.NamesLexicon().Contains(low);
}

// The tests run in order and the first hit decides, so a contraction key that is also a known name
// counts as covered, not respelled. A text that cannot be read adds nothing. The partner may be
// null, as it is for English.
Coverage Measure(const std::vector<std::string>& files, const CorrectionEngine& engine,
                 const CorrectionEngine* partner, const ContractionMap& contractions,
                 const WordSet& abbreviations) {
  Coverage c;
  for (const auto& file : files) {
    const auto lines = ReadLines(file);
    if (!lines) continue;
    for (const auto& line : *lines) {
      for (const auto& token : TextTokens(line)) {
        std::u16string low = ToLower(token);
        while (!low.empty() && low.back() == u'\'') low.pop_back();  // closing quote or plural genitive
        ++c.tokens;
        if (engine.MainLexicon().Contains(low)) {
          ++c.inMain;
          ++c.covered;
          continue;
        }
        // Lets a possessive count through its base word: "Anna's" becomes "anna's" and then
        // "anna". Without the ending the stem equals the token.
        std::u16string stem = low;
        if (stem.size() > 2 && stem.ends_with(u"'s")) stem.resize(stem.size() - 2);
        // Names, the partner's words and left-alone abbreviations.
        if (KnownTo(engine, low) || KnownTo(engine, stem) || abbreviations.Contains(low) ||
            (partner && (KnownTo(*partner, low) || KnownTo(*partner, stem)))) {
          ++c.covered;
          continue;
        }
        if (contractions.Find(low)) {
          ++c.respelled;
          continue;
        }
        ++c.unknown[low];
      }
    }
  }
  return c;
}

void PrintCoverage(const std::string& tag, const Coverage& c, std::ostream& out) {
  // With no tokens the share is 0, which avoids a division by zero.
  const auto share = [&](size_t n) { return c.tokens ? 100.0 * static_cast<double>(n) / c.tokens : 0.0; };
  // The fixed two-decimal format stays set on the stream, and PrintInterference, called later,
  // relies on it.
  out << tag << " development text: " << c.tokens << " tokens, main list knows " << std::fixed
      << std::setprecision(2) << share(c.inMain) << " %, covered " << share(c.covered)
      << " % (with names, abbreviations" << (tag == "de_DE" ? " and English" : "") << "), replaced by a contraction entry "
      << share(c.respelled) << " %\n";
  std::vector<std::pair<size_t, std::u16string>> top;
  for (const auto& [word, n] : c.unknown) top.emplace_back(n, word);
  // Sorted by count alone, so words with equal counts may come in any order.
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  out << "  most frequent unknown:";
  for (size_t i = 0; i < top.size() && i < 25; ++i) out << ' ' << Narrow(top[i].second) << '(' << top[i].first << ')';
  out << "\n";
}

// Correct running text typed word by word: how often would the engine change
// a word it should leave alone? Sentence-start capitals are not counted.
struct Interference {
  size_t tokens = 0;
  size_t otherWord = 0;
  size_t casing = 0;
  std::map<std::u16string, size_t> changes;  // "typed>suggestion"
};

Interference MeasureInterference(const std::vector<std::string>& files, const CorrectionEngine& engine,
                                 const ContractionMap& contractions) {
  constexpr size_t kContext = 64;  // what the text service reads before the caret
  Interference result;
  for (const auto& file : files) {
    const auto lines = ReadLines(file);
    if (!lines) continue;
    for (const auto& line : *lines) {
      for (size_t end = 1; end <= line.size(); ++end) {
        // A word is judged once, at its last letter or digit. In "don't" the n is followed by an
        // apostrophe and is passed over; the t ends the word.
        const bool wordEnds = IsAlphanumeric(line[end - 1]) &&
                              (end == line.size() || !(IsAlphanumeric(line[end]) || IsApostrophe(line[end])));
        if (!wordEnds) continue;
        // For end = 100 the engine sees positions 36 to 99 and the flag is false; up to end = 64
        // the window starts at 0 and the flag is true.
        const size_t begin = end > kContext ? end - kContext : 0;
        const Decision d = engine.Decide(std::u16string_view(line).substr(begin, end - begin), begin == 0);
        if (d.word.empty()) continue;
        // Contraction keys are changed on purpose (dont, daß).
        if (contractions.Find(ToLower(d.word))) continue;
        ++result.tokens;
        if (!d.replaceIgnoringSentenceStart || d.suggestion == d.word) continue;
        // A suggestion differing only in capitals is a recasing: "berlin" to "Berlin" counts here,
        // "form" to "from" as another word.
        if (ToLower(d.suggestion) == ToLower(d.word)) {
          ++result.casing;
        } else {
          ++result.otherWord;
        }
        ++result.changes[d.word + u">" + d.suggestion];
      }
    }
  }
  return result;
}

void PrintInterference(const std::string& tag, const Interference& r, std::ostream& out) {
  const auto share = [&](size_t n) { return r.tokens ? 100.0 * static_cast<double>(n) / r.tokens : 0.0; };
  out << tag << " development text typed through the engine: " << r.tokens
      << " words (contraction keys left out), replaced by another word "
      << share(r.otherWord) << " %, recased " << share(r.casing) << " %\n  most frequent:";
  std::vector<std::pair<size_t, std::u16string>> top;
  for (const auto& [change, n] : r.changes) top.emplace_back(n, change);
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < top.size() && i < 30; ++i) out << ' ' << Narrow(top[i].second) << '(' << top[i].first << ')';
  out << "\n";
}

}  // namespace

// Splits text into words, dropping any token that holds a digit. An apostrophe is kept inside or
// after a word but cannot start one, and is stored in the plain form: "'tis 3rd" gives only "tis".
std::vector<std::u16string> TextTokens(std::u16string_view text) {
  std::vector<std::u16string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsAlphanumeric(text[i])) {
      ++i;
      continue;
    }
    std::u16string token;
    while (i < text.size() && (IsAlphanumeric(text[i]) || (IsApostrophe(text[i]) && !token.empty()))) {
      token.push_back(IsApostrophe(text[i]) ? u'\'' : text[i]);
      ++i;
    }
    const bool digit = std::any_of(token.begin(), token.end(), [](char16_t c) { return IsDigit(c); });
    const bool letter = std::any_of(token.begin(), token.end(), [](char16_t c) { return IsAlphabetic(c); });
    if (!digit && letter) tokens.push_back(std::move(token));
  }
  return tokens;
}

bool PrintReport(const ReportInput& input, std::ostream& out, std::string& error) {
  const std::u16string folder = Widen(input.folder) + u"/";

  // Measured first, in a process that has loaded nothing else yet.
  // Loading as the text service does: English, then German, then the partner.
  const size_t residentBefore = ResidentBytes();
  const size_t heapBefore = HeapInUse();
  const auto start = std::chrono::steady_clock::now();
  auto english = std::make_unique<CorrectionEngine>();
  auto german = std::make_unique<CorrectionEngine>();
  // If English fails, German is not tried; the result is checked only after the closing readings
  // are taken.
  const bool loaded = english->LoadLanguage(folder, u"en_US") && german->LoadLanguage(folder, u"de_DE");
  // The pointer leads into the English engine, which is declared first and so destroyed after the
  // German one.
  german->SetPartner(&english->MainLexicon(), 1000);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const size_t residentAfter = ResidentBytes();
  const size_t heapAfter = HeapInUse();
  if (!loaded) {
    error = "LoadLanguage failed for " + input.folder;
    return false;
  }
  // Built in its own stream because it is printed after the file sizes, which also keeps its
  // number format apart from that of the output.
  std::ostringstream loadLine;
  loadLine << "Loading both languages: " << std::chrono::duration<double, std::milli>(elapsed).count() << " ms, heap "
      << (heapAfter - heapBefore) / (1024.0 * 1024.0) << " MiB, resident +"
      << (residentAfter - residentBefore) / (1024.0 * 1024.0) << " MiB\n";

  out << "Entries and file sizes\n";
  std::map<std::string, ContractionMap> contractionMaps;
  std::map<std::string, WordSet> abbreviationSets;
  for (const char* tag : kTags) {
    const std::u16string base = folder + Widen(tag);
    Lexicon main, names;
    // References into a std::map stay valid when the next tag is added, and the filled sets are
    // needed again below for the measurements.
    ContractionMap& contractions = contractionMaps[tag];
    WordSet& abbreviations = abbreviationSets[tag];
    WordSet nounMarkers, sStems;
    WordCounts counts;
    // Loading stops at the first file that fails, and the error names the language, not the file.
    // Part of the report may already be written by then.
    const bool ok = LoadLexiconFile(main, base + u".txt") && LoadLexiconFile(names, base + u"_names.txt") &&
                    LoadContractionsFile(contractions, base + u"_contractions.txt") &&
                    LoadWordSetFile(abbreviations, base + u"_abbreviations.txt") &&
                    LoadWordSetFile(nounMarkers, base + u"_noun_markers.txt") &&
                    LoadWordSetFile(sStems, base + u"_s_stems.txt") && counts.Load(base + u"_counts.bin");
    if (!ok) {
      error = std::string("cannot load the ") + tag + " files from " + input.folder;
      return false;
    }
    out << "  " << tag << ": main " << main.Size() << " words, names " << names.Size() << ", contractions "
        << contractions.Size() << ", abbreviations " << abbreviations.Size() << ", noun markers "
        << nounMarkers.Size() << ", s-stems " << sStems.Size() << ", counts " << counts.Size() << "\n   ";
    uintmax_t total = 0;
    for (const char* suffix : kSuffixes) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(input.folder + "/" + tag + suffix, ec);
      if (ec) continue;
      total += size;
      out << ' ' << tag << suffix << ' ' << size;
    }
    out << " (total " << total << " bytes)\n";
  }

  out << loadLine.str();

  PrintCoverage("en_US", Measure(input.englishTexts, *english, nullptr, contractionMaps["en_US"], abbreviationSets["en_US"]), out);
  // German text may borrow English words, so the English engine is passed as partner; English text
  // is measured without one.
  PrintCoverage("de_DE", Measure(input.germanTexts, *german, english.get(), contractionMaps["de_DE"],
                                   abbreviationSets["de_DE"]), out);
  PrintInterference("en_US", MeasureInterference(input.englishTexts, *english, contractionMaps["en_US"]), out);
  PrintInterference("de_DE", MeasureInterference(input.germanTexts, *german, contractionMaps["de_DE"]), out);
  return true;
}

}  // namespace tesselin::dictbuild
