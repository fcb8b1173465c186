// Per-keystroke costs outside the decision itself: the language choice and the
// completion list, on the real dictionaries beside the benchmark program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/CorrectionEngine.h"
#include "engine/LanguageChooser.h"

namespace tesselin {
namespace {

struct RealEngines {
  CorrectionEngine english;
  CorrectionEngine german;
  bool loaded = false;
};

// Both engines from the dictionaries folder beside the program, loaded once.
RealEngines& Engines() {
  static const std::unique_ptr<RealEngines> engines = [] {
    auto out = std::make_unique<RealEngines>();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return out;
    std::u16string folder = (exe.parent_path() / "dictionaries").u16string() + u"/";
    out->loaded = out->english.LoadLanguage(folder, u"en_US") && out->german.LoadLanguage(folder, u"de_DE");
    out->german.SetPartner(&out->english.MainLexicon(), 1000);
    return out;
  }();
  return *engines;
}

void BM_ChooseLanguage(benchmark::State& state) {
  RealEngines& engines = Engines();
  if (!engines.loaded) {
    state.SkipWithError("no dictionaries beside the benchmark");
    return;
  }
  const LanguageChooser chooser(&engines.english.MainLexicon(), &engines.german.MainLexicon());
  // 64 characters: an English sentence end, then German words being typed.
  const std::u16string context = u"we met at the station. Dann sind wir gemeinsam in die Stadt gef";
  RecentWords recent;
  for (std::u16string_view word : {u"we", u"met", u"at", u"the", u"station.", u"Dann", u"sind", u"wir",
                                   u"gemeinsam", u"in", u"die", u"Stadt"}) {
    RecordRecentWord(recent, word);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(chooser.ChooseLanguage(context, false, recent, true));
  }
}
BENCHMARK(BM_ChooseLanguage);

// The completion list walks every listed word that begins with the prefix, so
// short prefixes of a large list cost most.
void BM_CompletionList(benchmark::State& state) {
  RealEngines& engines = Engines();
  if (!engines.loaded) {
    state.SkipWithError("no dictionaries beside the benchmark");
    return;
  }
  static const std::u16string_view kPrefixes[2][3] = {{u"th", u"hous", u"beautif"},
                                                      {u"ge", u"haus", u"Zeitun"}};
  const bool german = state.range(0) == 1;
  const CorrectionEngine& engine = german ? engines.german : engines.english;
  const std::u16string_view prefix = kPrefixes[german ? 1 : 0][state.range(1)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.CompletionList(prefix));
  }
}
BENCHMARK(BM_CompletionList)->ArgsProduct({{0, 1}, {0, 1, 2}})->ArgNames({"german", "prefix"});

}  // namespace
}  // namespace tesselin
