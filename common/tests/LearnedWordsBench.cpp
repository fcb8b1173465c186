// The learned-words reload parse: files of 10 000, 100 000 and 1 000 000
// lines, the largest file that still reads (one byte under 16 MiB), and
// 40 000 words chosen to collide under the standard library's string hash
// against 40 000 ordinary words of the same length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "common/LearnedWords.h"
#include "common/tests/CollidingWordsFile.h"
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

constexpr size_t kCollidingWords = 40000;

// Eight-letter words, two lines each, as the colliding file has them.
std::string OrdinaryEightLetterFile(size_t words) {
  std::string bytes;
  for (size_t i = 0; i < words; ++i) {
    std::string word = "qx";
    for (size_t n = i, k = 0; k < 6; n /= 26, ++k) word += static_cast<char>('a' + n % 26);
    bytes += word + '\n' + word + '\n';
  }
  return bytes;
}

void Parse(benchmark::State& state, const std::string& bytes) {
  size_t entries = 0;
  for (auto _ : state) entries = ParseLearnedWords(bytes).size();
  state.counters["entries"] = static_cast<double>(entries);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ParseOrdinaryWords(benchmark::State& state) { Parse(state, OrdinaryEightLetterFile(kCollidingWords)); }
BENCHMARK(ParseOrdinaryWords)->Unit(benchmark::kMillisecond);

void ParseCollidingWords(benchmark::State& state) {
  const std::string bytes = CollidingWordsFile(kCollidingWords);
  // That they do collide under the library's hash, which the parse once used.
  const LearnedWordsList list = ParseLearnedWords(bytes);
  size_t sameHash = 0;
  for (const LearnedEntry& entry : list) {
    sameHash += std::hash<std::u16string_view>{}(entry.word) == std::hash<std::u16string_view>{}(list[0].word);
  }
  state.counters["std_hash_colliding"] = static_cast<double>(sameHash);
  Parse(state, bytes);
}
BENCHMARK(ParseCollidingWords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tesselin

BENCHMARK_MAIN();
