// The learned-words reload parse: files of 10 000, 100 000 and 1 000 000
// lines, and the largest file that still reads (one byte under 16 MiB).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "common/LearnedWords.h"
#include "common/tests/LearnedWordsSampleFile.h"

namespace tesselin {
namespace {

void ParseLines(benchmark::State& state) {
  const std::string bytes = LearnedWordsSampleFile(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseLearnedWords(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ParseLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void ParseAtSizeLimit(benchmark::State& state) {
  const std::string bytes = LearnedWordsSampleFile(static_cast<size_t>(-1), kLearnedWordsFileLimit);
  state.counters["lines"] = static_cast<double>(std::count(bytes.begin(), bytes.end(), '\n'));
  for (auto _ : state) benchmark::DoNotOptimize(ParseLearnedWords(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ParseAtSizeLimit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tesselin

BENCHMARK_MAIN();
