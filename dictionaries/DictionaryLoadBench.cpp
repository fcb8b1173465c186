// Loading both languages from the built folder, as the text service does on
// its first refresh in a prose field.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"

namespace {

const std::u16string kFolder = tesselin::DecodeUtf8(TESSELIN_BENCH_DICTIONARIES);

void BM_LoadBothLanguages(benchmark::State& state) {
  for (auto _ : state) {
    auto english = std::make_unique<tesselin::CorrectionEngine>();
    auto german = std::make_unique<tesselin::CorrectionEngine>();
    const bool loaded = english->LoadLanguage(kFolder, u"en_US") && german->LoadLanguage(kFolder, u"de_DE");
    german->SetPartner(&english->MainLexicon(), 1000);
    if (!loaded) state.SkipWithError("the dictionaries folder is not built");
    benchmark::DoNotOptimize(german.get());
  }
}
BENCHMARK(BM_LoadBothLanguages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
