// tesselin_eval: quality of the engines on a development text.
//   For each language: one-edit typos of words from the fortune files, asked
//   of `Decide` (how often the intended word is applied, how often a wrong
//   one), and the running text typed with autocorrect on (how often a
//   correctly typed word is changed). With --hunspell the same typos and
//   words are given to hunspell for comparison.
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "common/CharClass.h"
#include "tools/tesselin/Autocorrect.h"
#include "tools/tesselin/DevelopmentText.h"
#include "tools/tesselin/Engines.h"
#include "tools/tesselin/Hunspell.h"
#include "tools/tesselin/ProgramEnvironment.h"

namespace tesselin {
namespace {

struct Options {
  std::string dictionaries;
  // The lists that choose the typo samples (words they know, typos they do
  // not): by default the lists under test. Two builds of the lists compare
  // on one typo set only when both are measured with the same folder here.
  std::string typoDictionaries;
  std::string fortunes = "/usr/share/games/fortunes";
  size_t samples = 5000;
  unsigned seed = 1;
  bool hunspell = false;
  bool verbose = false;
};

double Percent(size_t part, size_t whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

void EvaluateTypos(const Engines& engines, const Engines& typoEngines, Language language,
                   const std::vector<std::u16string>& documents, const Options& options) {
  const CorrectionEngine& engine = engines.For(language);
  std::mt19937 random(options.seed);
  const std::vector<TypoSample> samples =
      MakeTypoSamples(documents, typoEngines.For(language), options.samples, random);
  struct Tally {
    size_t total = 0, right = 0, rightIgnoringCase = 0, wrong = 0;
  };
  std::map<std::string, Tally> byKind;
  Tally all;
  for (const TypoSample& s : samples) {
    const Decision d = engine.Decide(s.context, s.reachesDocumentStart);
    const bool applied = d.replace && !d.suggestion.empty();
    const bool right = applied && d.suggestion == s.intended;
    const bool rightIgnoringCase = applied && ToLower(d.suggestion) == ToLower(s.intended);
    for (Tally* t : {&all, &byKind[TypoKindName(s.kind)]}) {
      ++t->total;
      t->right += right;
      t->rightIgnoringCase += rightIgnoringCase;
      t->wrong += applied && !right;
    }
    if (options.verbose && !right) {
      std::printf("  %s %s -> %s (intended %s)%s\n", TypoKindName(s.kind), EncodeUtf8(s.typo).c_str(),
                  EncodeUtf8(d.suggestion).c_str(),
                  EncodeUtf8(s.intended).c_str(), applied ? " applied" : "");
    }
  }
  std::printf("typos: %zu samples\n", all.total);
  std::printf("  decide applies the intended word: %.1f %% (ignoring case %.1f %%), a wrong word: %.1f %%\n",
              Percent(all.right, all.total), Percent(all.rightIgnoringCase, all.total),
              Percent(all.wrong, all.total));
  for (const auto& [kind, t] : byKind) {
    std::printf("    %-9s %5zu: intended %.1f %%, wrong %.1f %%\n", kind.c_str(), t.total,
                Percent(t.right, t.total), Percent(t.wrong, t.total));
  }
  if (options.hunspell) {
    std::vector<std::u16string> typos;
    for (const TypoSample& s : samples) typos.push_back(s.typo);
    double seconds = 0;
    const auto answers = RunHunspell(std::string(EncodeUtf8(LanguageTag(language))), typos, seconds);
    if (!answers) {
      std::printf("  hunspell: could not be run\n");
    } else {
      size_t right = 0, flagged = 0;
      for (size_t i = 0; i < samples.size(); ++i) {
        right += (*answers)[i].firstSuggestion == samples[i].intended;
        flagged += !(*answers)[i].correct;
      }
      std::printf("  hunspell's first suggestion is the intended word: %.1f %% (typos it accepts: %.1f %%)\n",
                  Percent(right, samples.size()), Percent(samples.size() - flagged, samples.size()));
    }
  }
}

void EvaluateRunningText(const Engines& engines, Language language, const std::vector<std::u16string>& documents,
                         const Options& options) {
  size_t words = 0, changed = 0, casingOnly = 0;
  std::vector<std::u16string> allWords;
  for (const std::u16string& document : documents) {
    Autocorrector typist(engines, language);
    typist.OnCorrection([&](const Correction& c) {
      ++changed;
      if (ToLower(c.typed) == ToLower(c.replacement)) ++casingOnly;
      if (options.verbose) {
        std::printf("  changed %s -> %s (%s)\n", EncodeUtf8(c.typed).c_str(), EncodeUtf8(c.replacement).c_str(),
                    EncodeUtf8(LanguageTag(c.language)).c_str());
      }
    });
    typist.TypeAll(document);
    // Count the words that were ended by a following character.
    for (size_t i = 0; i < document.size(); ++i) {
      if (IsAlphanumeric(document[i]) && (i + 1 == document.size() || !IsAlphanumeric(document[i + 1]))) {
        if (i + 1 < document.size()) ++words;
        size_t start = i;
        while (start > 0 && IsAlphanumeric(document[start - 1])) --start;
        if (options.hunspell) allWords.push_back(document.substr(start, i + 1 - start));
      }
    }
  }
  std::printf("running text: %zu words typed\n", words);
  std::printf("  correct changes a typed word: %.2f %% (%zu; casing only %zu)\n", Percent(changed, words), changed,
              casingOnly);
  if (options.hunspell) {
    std::vector<std::u16string> letterWords;
    for (const std::u16string& w : allWords) {
      if (std::all_of(w.begin(), w.end(), IsAlphabetic)) letterWords.push_back(w);
    }
    double seconds = 0;
    const auto answers = RunHunspell(std::string(EncodeUtf8(LanguageTag(language))), letterWords, seconds);
    if (answers) {
      size_t rejected = 0;
      for (const HunspellAnswer& a : *answers) rejected += !a.correct;
      std::printf("  hunspell rejects %.2f %% of the %zu letter-only words\n", Percent(rejected, letterWords.size()),
                  letterWords.size());
    }
  }
}

int Run(int argc, char** argv) {
  Options options;
  options.dictionaries = EncodeUtf8(ProgramFolder()) + "dictionaries";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--dictionaries" && hasValue) {
      options.dictionaries = argv[++i];
    } else if (argument == "--typo-dictionaries" && hasValue) {
      options.typoDictionaries = argv[++i];
    } else if (argument == "--fortunes" && hasValue) {
      options.fortunes = argv[++i];
    } else if (argument == "--samples" && hasValue) {
      options.samples = std::strtoul(argv[++i], nullptr, 10);
    } else if (argument == "--seed" && hasValue) {
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (argument == "--hunspell") {
      options.hunspell = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr,
                   "usage: tesselin_eval [--dictionaries DIR] [--typo-dictionaries DIR] [--fortunes DIR] [--samples N] [--seed N] "
                   "[--hunspell] [--verbose]\n");
      return 2;
    }
  }
  Engines engines;
  std::string error;
  if (!engines.Load(DecodeUtf8(options.dictionaries), error)) {
    std::fprintf(stderr, "tesselin_eval: %s\n", error.c_str());
    return 1;
  }
  Engines typoEngines;
  const bool ownTypoLists = !options.typoDictionaries.empty() && options.typoDictionaries != options.dictionaries;
  if (ownTypoLists && !typoEngines.Load(DecodeUtf8(options.typoDictionaries), error)) {
    std::fprintf(stderr, "tesselin_eval: %s\n", error.c_str());
    return 1;
  }
  for (Language language : {Language::English, Language::German}) {
    const std::string folder = options.fortunes + (language == Language::German ? "/de" : "");
    const std::vector<std::u16string> documents = LoadFortunes(folder);
    std::printf("== %s: %zu documents from %s\n", EncodeUtf8(LanguageTag(language)).c_str(), documents.size(),
                folder.c_str());
    if (documents.empty()) continue;
    EvaluateTypos(engines, ownTypoLists ? typoEngines : engines, language, documents, options);
    EvaluateRunningText(engines, language, documents, options);
  }
  return 0;
}

}  // namespace
}  // namespace tesselin

int main(int argc, char** argv) { return tesselin::Run(argc, argv); }
