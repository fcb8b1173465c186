// tesselin_eval: quality of the engines on a development text.
//   For each language: one-edit typos of words from the fortune files, asked
//   of `Decide` (how often the intended word is applied, how often a wrong
//   one), and the running text typed with autocorrect on (how often a
//   correctly typed word is changed, how many of those the other language's
//   engine replaced although the typed language knows them, how many
//   all-capitals words). Then both languages' running text interleaved in
//   blocks of a few lines, typed as one document with each language selected:
//   per selection and per language of the lines, how often a correctly typed
//   word is changed and how many become a word of the other language. With --misspellings, a list of real misspellings
//   ("mistake||correction" or "mistake->correction") is asked of the English
//   engine, without the entries of --misspellings-exclude (what the built
//   lists ship); with --superseded-spellings, the old spellings of a
//   German-English dictionary are asked of the German engine. Either set
//   leaves out the keys of the built contractions, and is asked with the
//   second search off and on. With --before-after the typos and the running
//   text are measured both ways too. With --hunspell the same typos and misspellings are given to
//   hunspell for comparison, with --hunspell-text also every word of the
//   running text (how many correct words hunspell rejects).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/CharClass.h"
#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/LanguageDecision.h"
#include "tools/dictbuild/MisspellingList.h"
#include "tools/tesselin/Autocorrect.h"
#include "tools/tesselin/DevelopmentText.h"
#include "tools/tesselin/Engines.h"
#include "tools/tesselin/Hunspell.h"
#include "tools/tesselin/MisspellingSets.h"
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
  std::string misspellings;
  std::vector<std::string> misspellingsExcluded;
  // German: the superseded spellings of a German-English dictionary.
  std::string supersededSpellings;
  // Typos and running text once without the second search, once with it.
  bool beforeAfter = false;
  size_t samples = 5000;
  unsigned seed = 1;
  bool hunspell = false;
  bool hunspellText = false;  // also the running text's words (slow: every word of it)
  bool verbose = false;
};

double Percent(size_t part, size_t whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

// Two or more letters, every letter upper-case, nothing but letters.
bool IsAllCapitals(std::u16string_view word) {
  size_t letters = 0;
  for (char16_t ch : word) {
    if (!IsAlphabetic(ch) || !IsUpperCase(ch)) return false;
    ++letters;
  }
  return letters >= 2;
}

// The words of `text` that something after them ended, as the text service
// records them when the user finishes them.
RecentWords FinishedWordsOf(std::u16string_view text) {
  RecentWords recent;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsAlphanumeric(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && (IsAlphanumeric(text[end]) || IsApostrophe(text[end]))) ++end;
    if (end < text.size()) RecordRecentWord(recent, text.substr(i, end - i));
    i = end;
  }
  return recent;
}

// The words of `text` ended by a following character: the ones autocorrect sees.
size_t EndedWords(std::u16string_view text) {
  size_t words = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    words += IsAlphanumeric(text[i]) && !IsAlphanumeric(text[i + 1]);
  }
  return words;
}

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
  // The same typos asked the way the text service asks: both engines, the
  // chooser seeing the context's words as the words the user finished.
  const Language other = language == Language::German ? Language::English : Language::German;
  Tally chosen;
  for (const TypoSample& s : samples) {
    const RecentWords recent = FinishedWordsOf(s.context.substr(0, s.context.size() - s.typo.size()));
    const Decision d =
        DecideInChosenLanguage({engines.Chooser(), engines.For(Language::English), engines.For(Language::German)},
                               s.context, s.reachesDocumentStart, language == Language::German, recent,
                               /*includeCurrent=*/true)
            .decision;
    const bool applied = d.replace && !d.suggestion.empty();
    ++chosen.total;
    chosen.right += applied && d.suggestion == s.intended;
    chosen.rightIgnoringCase += applied && ToLower(d.suggestion) == ToLower(s.intended);
    chosen.wrong += applied && d.suggestion != s.intended;
    if (options.verbose) {
      const Decision alone = engine.Decide(s.context, s.reachesDocumentStart);
      if (alone.replace != d.replace || alone.suggestion != d.suggestion) {
        std::printf("  through the choice: %s -> %s%s (alone %s%s, intended %s)\n", EncodeUtf8(s.typo).c_str(),
                    EncodeUtf8(d.suggestion).c_str(), d.replace ? " applied" : "", EncodeUtf8(alone.suggestion).c_str(),
                    alone.replace ? " applied" : "", EncodeUtf8(s.intended).c_str());
      }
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
  std::printf("  with %s loaded too, through the language choice: intended %.1f %% (ignoring case %.1f %%), "
              "wrong %.1f %%\n",
              EncodeUtf8(LanguageTag(other)).c_str(), Percent(chosen.right, chosen.total),
              Percent(chosen.rightIgnoringCase, chosen.total), Percent(chosen.wrong, chosen.total));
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
  size_t words = 0, changed = 0, casingOnly = 0, lostToOther = 0, capitalWords = 0, capitalsChanged = 0;
  const Lexicon& ownWords = engines.For(language).MainLexicon();
  std::vector<std::u16string> allWords;
  for (const std::u16string& document : documents) {
    Autocorrector typist(engines, language);
    typist.OnCorrection([&](const Correction& c) {
      ++changed;
      if (ToLower(c.typed) == ToLower(c.replacement)) ++casingOnly;
      // A word of the typed language that the other language's engine took.
      const bool lost = c.language != language && ownWords.Contains(c.typed);
      lostToOther += lost;
      capitalsChanged += IsAllCapitals(c.typed);
      if (options.verbose) {
        std::printf("  changed %s -> %s (%s)%s\n", EncodeUtf8(c.typed).c_str(), EncodeUtf8(c.replacement).c_str(),
                    EncodeUtf8(LanguageTag(c.language)).c_str(), lost ? " lost to the other language" : "");
      }
    });
    typist.TypeAll(document);
    // Count the words that were ended by a following character.
    for (size_t i = 0; i < document.size(); ++i) {
      if (IsAlphanumeric(document[i]) && (i + 1 == document.size() || !IsAlphanumeric(document[i + 1]))) {
        size_t start = i;
        while (start > 0 && IsAlphanumeric(document[start - 1])) --start;
        if (i + 1 < document.size()) {
          ++words;
          capitalWords += IsAllCapitals(std::u16string_view(document).substr(start, i + 1 - start));
        }
        if (options.hunspellText) allWords.push_back(document.substr(start, i + 1 - start));
      }
    }
  }
  std::printf("running text: %zu words typed\n", words);
  std::printf("  correct changes a typed word: %.2f %% (%zu; casing only %zu)\n", Percent(changed, words), changed,
              casingOnly);
  std::printf("  words the typed language knows, replaced by the other language's engine: %zu\n", lostToOther);
  std::printf("  all-capitals words changed: %zu of %zu (%.2f %%)\n", capitalsChanged, capitalWords,
              Percent(capitalsChanged, capitalWords));
  if (options.hunspellText) {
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

// Both languages' lines interleaved in blocks, typed as one document with each
// language selected: a user who writes both and does not switch.
void EvaluateBilingual(const Engines& engines, const std::vector<std::u16string>& englishDocuments,
                       const std::vector<std::u16string>& germanDocuments, const Options& options) {
  constexpr size_t kBlockLines = 3;
  const std::vector<BilingualLine> text = InterleaveLines(englishDocuments, germanDocuments, kBlockLines);
  const Language languages[2] = {Language::English, Language::German};
  std::printf("== bilingual: en_US and de_DE lines interleaved in blocks of %zu, %zu lines\n", kBlockLines,
              text.size());
  for (Language selected : languages) {
    struct Tally {
      size_t words = 0, changed = 0, casingOnly = 0, intoOther = 0;
    };
    Tally tally[2];
    size_t current = 0;  // the language of the line being typed
    Autocorrector typist(engines, selected);
    typist.OnCorrection([&](const Correction& c) {
      Tally& t = tally[current];
      ++t.changed;
      const std::u16string typed = ToLower(c.typed);
      const std::u16string replacement = ToLower(c.replacement);
      if (typed == replacement) {
        ++t.casingOnly;
        return;
      }
      const CorrectionEngine& own = engines.For(languages[current]);
      const CorrectionEngine& other = engines.For(languages[1 - current]);
      // A word of the other language: its main list has it, the line's
      // language knows it neither as a word nor as a name.
      const bool intoOther = other.MainLexicon().Contains(replacement) && !own.MainLexicon().Contains(replacement) &&
                             !own.NamesLexicon().Contains(replacement);
      t.intoOther += intoOther;
      if (options.verbose) {
        std::printf("  [%s selected, %s line] %s -> %s (%s)%s\n", EncodeUtf8(LanguageTag(selected)).c_str(),
                    EncodeUtf8(LanguageTag(languages[current])).c_str(), EncodeUtf8(c.typed).c_str(),
                    EncodeUtf8(c.replacement).c_str(), EncodeUtf8(LanguageTag(c.language)).c_str(),
                    intoOther ? " into the other language" : "");
      }
    });
    for (const BilingualLine& line : text) {
      current = line.language == Language::German;
      tally[current].words += EndedWords(line.text);
      typist.TypeAll(line.text);
    }
    std::printf("  %s selected:\n", EncodeUtf8(LanguageTag(selected)).c_str());
    for (size_t l = 0; l < 2; ++l) {
      const Tally& t = tally[l];
      std::printf("    %s lines: %zu words, changed %.2f %% (%zu; casing only %zu), into a %s word: %zu (%.2f per 1000)\n",
                  EncodeUtf8(LanguageTag(languages[l])).c_str(), t.words, Percent(t.changed, t.words), t.changed,
                  t.casingOnly, EncodeUtf8(LanguageTag(languages[1 - l])).c_str(), t.intoOther,
                  t.words == 0 ? 0.0 : 1000.0 * t.intoOther / t.words);
    }
  }
}

// Real misspellings of one language, each typed alone in the middle of a
// sentence, asked of its engine with the second search off and on: how
// often the correction is applied, how often another word, how often
// nothing is offered; and of the words the second search changes by
// itself, how many it changes right.
void EvaluateMisspellings(Engines& engines, Language language, const std::vector<dictbuild::Misspelling>& list,
                          const std::string& source, std::unordered_set<std::u16string> excluded,
                          const Options& options) {
  const std::string tag = EncodeUtf8(LanguageTag(language));
  for (const std::u16string& key : ContractionKeys(options.dictionaries + "/" + tag + "_contractions.txt")) {
    excluded.insert(key);
  }
  CorrectionEngine& engine = language == Language::German ? engines.German() : engines.English();
  std::vector<dictbuild::Misspelling> set = UnshippedMisspellings(engine, list, excluded);
  std::mt19937 random(options.seed);
  std::shuffle(set.begin(), set.end(), random);
  if (set.size() > options.samples) set.resize(options.samples);
  struct Tally {
    size_t right = 0, wrong = 0, none = 0, offered = 0;
  };
  Tally before, after;
  size_t secondRight = 0, secondWrong = 0, secondOffers = 0, secondOffersRight = 0;
  for (const auto& [mistake, correction] : set) {
    engine.SetMisspellingSearch(false);
    const Decision off = engine.Decide(mistake, /*reachesDocumentStart=*/false);
    engine.SetMisspellingSearch(true);
    const Decision on = engine.Decide(mistake, /*reachesDocumentStart=*/false);
    for (auto [d, t] : {std::pair{&off, &before}, std::pair{&on, &after}}) {
      const bool applied = d->replace && !d->suggestion.empty();
      t->right += applied && d->suggestion == correction;
      t->wrong += applied && d->suggestion != correction;
      t->none += d->suggestion.empty();
      t->offered += !applied && ToLower(d->suggestion) == ToLower(correction);
    }
    // What the second search answered: the first search left the word as it was.
    const bool secondAnswered = ToLower(off.suggestion).empty() && !on.suggestion.empty();
    if (secondAnswered && on.replace) {
      secondRight += on.suggestion == correction;
      secondWrong += on.suggestion != correction;
    } else if (secondAnswered) {
      ++secondOffers;
      secondOffersRight += ToLower(on.suggestion) == ToLower(correction);
    }
    if (options.verbose && !(on.replace && on.suggestion == correction)) {
      std::printf("  misspelling %s -> %s (intended %s)%s%s\n", EncodeUtf8(mistake).c_str(),
                  EncodeUtf8(on.suggestion).c_str(), EncodeUtf8(correction).c_str(), on.replace ? " applied" : "",
                  secondAnswered ? " second search" : "");
    }
  }
  std::printf("== real misspellings, %s: %zu from %s (%zu excluded as shipped)\n", tag.c_str(), set.size(),
              source.c_str(), excluded.size());
  for (auto [label, t] : {std::pair{"without the second search", &before}, std::pair{"with the second search", &after}}) {
    std::printf("  %s: applies the correction %.1f %%, a wrong word %.1f %%, no answer %.1f %% (%zu), "
                "offers the correction %.1f %%\n",
                label, Percent(t->right, set.size()), Percent(t->wrong, set.size()), Percent(t->none, set.size()),
                t->none, Percent(t->offered, set.size()));
  }
  std::printf("  the second search changes %zu by itself: %zu right, %zu wrong; offers %zu more (%zu of them the "
              "correction)\n",
              secondRight + secondWrong, secondRight, secondWrong, secondOffers, secondOffersRight);
  if (options.hunspell) {
    std::vector<std::u16string> words;
    for (const auto& entry : set) words.push_back(entry.first);
    double seconds = 0;
    const auto answers = RunHunspell(tag, words, seconds);
    if (!answers) {
      std::printf("  hunspell: could not be run\n");
      return;
    }
    size_t hunspellRight = 0;
    for (size_t i = 0; i < set.size(); ++i) hunspellRight += (*answers)[i].firstSuggestion == set[i].second;
    std::printf("  hunspell's first suggestion is the correction: %.1f %%\n", Percent(hunspellRight, set.size()));
  }
}

// The English list and the lists it must not share entries with.
void EvaluateEnglishMisspellings(Engines& engines, const Options& options) {
  const auto list = dictbuild::ReadMisspellingList(options.misspellings);
  if (!list) {
    std::printf("misspellings: cannot read %s\n", options.misspellings.c_str());
    return;
  }
  std::unordered_set<std::u16string> excluded;
  for (const std::string& path : options.misspellingsExcluded) {
    const auto shipped = dictbuild::ReadMisspellingList(path);
    if (!shipped) {
      std::printf("misspellings: cannot read %s\n", path.c_str());
      return;
    }
    for (const auto& entry : *shipped) excluded.insert(ToLower(entry.first));
  }
  EvaluateMisspellings(engines, Language::English, *list, options.misspellings, std::move(excluded), options);
}

void EvaluateGermanMisspellings(Engines& engines, const Options& options) {
  const auto list = ReadSupersededSpellings(options.supersededSpellings);
  if (!list) {
    std::printf("misspellings: cannot read %s\n", options.supersededSpellings.c_str());
    return;
  }
  EvaluateMisspellings(engines, Language::German, *list, options.supersededSpellings, {}, options);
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
    } else if (argument == "--misspellings" && hasValue) {
      options.misspellings = argv[++i];
    } else if (argument == "--misspellings-exclude" && hasValue) {
      options.misspellingsExcluded.push_back(argv[++i]);
    } else if (argument == "--superseded-spellings" && hasValue) {
      options.supersededSpellings = argv[++i];
    } else if (argument == "--before-after") {
      options.beforeAfter = true;
    } else if (argument == "--hunspell") {
      options.hunspell = true;
    } else if (argument == "--hunspell-text") {
      options.hunspellText = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr,
                   "usage: tesselin_eval [--dictionaries DIR] [--typo-dictionaries DIR] [--fortunes DIR] [--samples N] [--seed N] "
                   "[--misspellings FILE [--misspellings-exclude FILE]...] [--superseded-spellings FILE] [--before-after] [--hunspell] [--hunspell-text] [--verbose]\n");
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
  if (!options.misspellings.empty()) EvaluateEnglishMisspellings(engines, options);
  if (!options.supersededSpellings.empty()) EvaluateGermanMisspellings(engines, options);
  std::vector<std::u16string> documentsOf[2];
  for (const bool second : options.beforeAfter ? std::vector<bool>{false, true} : std::vector<bool>{true}) {
    engines.English().SetMisspellingSearch(second);
    engines.German().SetMisspellingSearch(second);
    if (options.beforeAfter) std::printf("=== %s the second search\n", second ? "with" : "without");
    for (Language language : {Language::English, Language::German}) {
      const std::string folder = options.fortunes + (language == Language::German ? "/de" : "");
      std::vector<std::u16string>& documents = documentsOf[language == Language::German];
      documents = LoadFortunes(folder);
      std::printf("== %s: %zu documents from %s\n", EncodeUtf8(LanguageTag(language)).c_str(), documents.size(),
                  folder.c_str());
      if (documents.empty()) continue;
      EvaluateTypos(engines, ownTypoLists ? typoEngines : engines, language, documents, options);
      EvaluateRunningText(engines, language, documents, options);
    }
  }
  if (!documentsOf[0].empty() && !documentsOf[1].empty()) EvaluateBilingual(engines, documentsOf[0], documentsOf[1], options);
  return 0;
}

}  // namespace
}  // namespace tesselin

int main(int argc, char** argv) { return tesselin::Run(argc, argv); }
