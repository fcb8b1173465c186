// Decide on typos, on correctly typed words and on real misspellings that
// reach the second search (the typo search has no answer for them) with the
// built dictionaries, per language: mean, median and 99th percentile per
// call; and hunspell's
// time per suggestion (`hunspell -a`) for the same typos, as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "tools/tesselin/DevelopmentText.h"
#include "tools/tesselin/Engines.h"
#include "tools/tesselin/Hunspell.h"
#include "tools/tesselin/MisspellingSets.h"
#include "tools/tesselin/TypoMaker.h"

namespace tesselin {
namespace {

constexpr size_t kSamples = 2000;
// hunspell needs tens of milliseconds a suggestion: a few hundred typos give
// a steady figure without making the benchmark run long.
constexpr size_t kHunspellSamples = 400;

struct Workload {
  std::vector<TypoSample> typos;
  std::vector<TypoSample> correct;  // the same places with the intended word
  // Words that reach the second search: real misspellings, each alone, and
  // typos with a second typo on top, that the first search leaves without an
  // answer and the second search answers.
  std::vector<TypoSample> misspelt;
  // The typos and correct words whose decision the second search leaves as
  // it was, timed with it on and off: what it costs every other word.
  std::vector<TypoSample> unchanged;
};

enum class Words { Typos, Correct, Misspelt, Unchanged };

struct Fixture {
  Engines engines;
  bool loaded = false;
  std::map<Language, Workload> work;
  std::map<Language, double> typoMeanSeconds;
};

Fixture& Shared() {
  static std::unique_ptr<Fixture> fixture = [] {
    auto f = std::make_unique<Fixture>();
    std::string error;
    f->loaded = f->engines.Load(DecodeUtf8(TESSELIN_BENCH_DICTIONARIES), error);
    if (!f->loaded) std::fprintf(stderr, "%s\n", error.c_str());
    for (Language language : {Language::English, Language::German}) {
      const auto documents =
          LoadFortunes(std::string("/usr/share/games/fortunes") + (language == Language::German ? "/de" : ""));
      std::mt19937 random(7);
      Workload w;
      w.typos = MakeTypoSamples(documents, f->engines.For(language), kSamples, random);
      for (TypoSample s : w.typos) {
        s.context.resize(s.context.size() - s.typo.size());
        s.context += s.intended;
        w.correct.push_back(std::move(s));
      }
      CorrectionEngine& engine = language == Language::German ? f->engines.German() : f->engines.English();
      // Words the first search leaves without an answer and the second answers.
      const auto reachesSecondSearch = [&engine](const TypoSample& s) {
        engine.SetMisspellingSearch(false);
        const bool firstAnswers = !engine.Decide(s.context, s.reachesDocumentStart).suggestion.empty();
        engine.SetMisspellingSearch(true);
        return !firstAnswers && !engine.Decide(s.context, s.reachesDocumentStart).suggestion.empty();
      };
      for (const auto& [mistake, correction] :
           DevelopmentMisspellings(engine, language, TESSELIN_BENCH_DICTIONARIES)) {
        TypoSample s;
        s.context = s.typo = mistake;
        s.intended = correction;
        if (reachesSecondSearch(s)) w.misspelt.push_back(std::move(s));
      }
      for (const std::vector<TypoSample>* set : {&w.typos, &w.correct}) {
        for (const TypoSample& s : *set) {
          engine.SetMisspellingSearch(false);
          const Decision off = engine.Decide(s.context, s.reachesDocumentStart);
          engine.SetMisspellingSearch(true);
          const Decision on = engine.Decide(s.context, s.reachesDocumentStart);
          if (off.suggestion == on.suggestion && off.alternative == on.alternative && off.replace == on.replace) {
            w.unchanged.push_back(s);
          }
        }
      }
      // And typos with a second typo on top, in their place in the text.
      const KeyboardNeighbours keyboard;
      for (const TypoSample& typo : w.typos) {
        const auto twice = MakeTypo(typo.typo, kTypoKinds[random() % kTypoKinds.size()], random, keyboard);
        if (!twice) continue;
        TypoSample s = typo;
        s.context.resize(s.context.size() - s.typo.size());
        s.context += *twice;
        s.typo = *twice;
        if (reachesSecondSearch(s)) w.misspelt.push_back(std::move(s));
      }
      f->work[language] = std::move(w);
    }
    return f;
  }();
  return *fixture;
}

void RunDecide(benchmark::State& state, Language language, Words words, bool secondSearch = true) {
  Fixture& f = Shared();
  const Workload& work = f.work[language];
  const std::vector<TypoSample>& samples =
      words == Words::Typos     ? work.typos
      : words == Words::Correct ? work.correct
      : words == Words::Misspelt ? work.misspelt
                                 : work.unchanged;
  if (!f.loaded || samples.empty()) {
    state.SkipWithError("no dictionaries or no development text");
    return;
  }
  CorrectionEngine& engine = language == Language::German ? f.engines.German() : f.engines.English();
  engine.SetMisspellingSearch(secondSearch);
  std::vector<double> times;
  times.reserve(state.max_iterations < 10000000 ? state.max_iterations : 1000000);
  size_t next = 0;
  for (auto _ : state) {
    const TypoSample& s = samples[next];
    next = next + 1 == samples.size() ? 0 : next + 1;
    const auto begin = std::chrono::steady_clock::now();
    Decision d = engine.Decide(s.context, s.reachesDocumentStart);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(d);
    if (times.size() < 2000000) times.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double t : times) sum += t;
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters["mean_us"] = sum / static_cast<double>(times.size());
  state.counters["samples"] = static_cast<double>(samples.size());
  engine.SetMisspellingSearch(true);
  if (words == Words::Typos) f.typoMeanSeconds[language] = sum / static_cast<double>(times.size()) / 1e6;
}

void RunHunspell(benchmark::State& state, Language language) {
  Fixture& f = Shared();
  const std::vector<TypoSample>& samples = f.work[language].typos;
  std::vector<std::u16string> words;
  for (size_t i = 0; i < samples.size() && i < kHunspellSamples; ++i) words.push_back(samples[i].typo);
  double startup = 0, total = 0;
  bool ran = true;
  for (auto _ : state) {
    ran = ran && tesselin::RunHunspell(EncodeUtf8(LanguageTag(language)), {u"the"}, startup).has_value();
    ran = ran && tesselin::RunHunspell(EncodeUtf8(LanguageTag(language)), words, total).has_value();
  }
  if (!ran || words.empty()) {
    state.SkipWithError("hunspell could not be run");
    return;
  }
  const double perSuggestion = (total - startup) / static_cast<double>(words.size());
  state.counters["hunspell_us_per_suggestion"] = perSuggestion * 1e6;
  const auto ours = f.typoMeanSeconds.find(language);
  if (ours != f.typoMeanSeconds.end() && ours->second > 0) {
    state.counters["hunspell_over_decide"] = perSuggestion / ours->second;
  }
}

BENCHMARK_CAPTURE(RunDecide, typos_en_US, Language::English, Words::Typos);
BENCHMARK_CAPTURE(RunDecide, correct_en_US, Language::English, Words::Correct);
BENCHMARK_CAPTURE(RunDecide, misspelt_en_US, Language::English, Words::Misspelt);
BENCHMARK_CAPTURE(RunDecide, unchanged_en_US, Language::English, Words::Unchanged);
BENCHMARK_CAPTURE(RunDecide, unchanged_without_second_search_en_US, Language::English, Words::Unchanged, false);
BENCHMARK_CAPTURE(RunDecide, typos_de_DE, Language::German, Words::Typos);
BENCHMARK_CAPTURE(RunDecide, correct_de_DE, Language::German, Words::Correct);
BENCHMARK_CAPTURE(RunDecide, misspelt_de_DE, Language::German, Words::Misspelt);
BENCHMARK_CAPTURE(RunDecide, unchanged_de_DE, Language::German, Words::Unchanged);
BENCHMARK_CAPTURE(RunDecide, unchanged_without_second_search_de_DE, Language::German, Words::Unchanged, false);
BENCHMARK_CAPTURE(RunHunspell, en_US, Language::English)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunHunspell, de_DE, Language::German)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tesselin

BENCHMARK_MAIN();
