// Loading both languages from the built folder, as the text service does on
// its first refresh in a prose field: from the compiled images (the folder as
// built) and from the text files alone (a copy of the folder without the
// images), with the private memory that the loaded engines hold.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/Utf8.h"
#include "dictionaries/tests/LearnedAtScale.h"
#include "engine/CorrectionEngine.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = TESSELIN_BENCH_DICTIONARIES;

// The built folder's text files, without the images, in a temporary folder.
const std::u16string& TextOnlyFolder() {
  static const std::u16string folder = [] {
    const fs::path copy = fs::temp_directory_path() / "tesselin_bench_text_dictionaries";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(kFolder)) {
      const std::string name = entry.path().filename().string();
      if (name.find("_image.bin") == std::string::npos) fs::copy_file(entry.path(), copy / name);
    }
    return tesselin::DecodeUtf8(copy.string() + "/");
  }();
  return folder;
}

// Anonymous resident memory of the process, in bytes: what no other process
// can share.
double RssAnonBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kilobytes = 0;
    if (key == "RssAnon:" && status >> kilobytes) return kilobytes * 1024.0;
    std::getline(status, key);
  }
  return 0.0;
}

struct Engines {
  std::unique_ptr<tesselin::CorrectionEngine> english = std::make_unique<tesselin::CorrectionEngine>();
  std::unique_ptr<tesselin::CorrectionEngine> german = std::make_unique<tesselin::CorrectionEngine>();
  bool loaded = false;
};

Engines LoadBoth(const std::u16string& folder) {
  Engines engines;
  engines.loaded = engines.english->LoadLanguage(folder, u"en_US") && engines.german->LoadLanguage(folder, u"de_DE");
  engines.german->SetPartner(&engines.english->MainLexicon(), 1000);
  return engines;
}

void LoadBothLanguages(benchmark::State& state, const std::u16string& folder) {
  for (auto _ : state) {
    Engines engines = LoadBoth(folder);
    if (!engines.loaded) state.SkipWithError("the dictionaries folder is not built");
    benchmark::DoNotOptimize(engines.german.get());
  }
  // Outside the timing, in a new process, where memory freed by the runs
  // above cannot hide anything: the private memory one load holds, and
  // whether the images were used.
  std::string command = "'";
  command += fs::read_symlink("/proc/self/exe").string();
  command += "' --private-memory-of '";
  command += tesselin::EncodeUtf8(folder);
  command += "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return;
  double privateBytes = 0, mapped = 0;
  const int got = std::fscanf(child, "%lf %lf", &privateBytes, &mapped);
  pclose(child);
  if (got != 2) return;
  state.counters["private_MB"] = privateBytes / 1e6;
  state.counters["mapped"] = mapped;
}

// The private memory that loading both languages from `folder` adds to a
// fresh process, and whether both images were used.
int PrintPrivateMemoryOfOneLoad(const std::string& folder) {
  const double before = RssAnonBytes();
  Engines engines = LoadBoth(tesselin::DecodeUtf8(folder));
  const bool mapped = engines.german->MainLexicon().Mapped() && engines.english->MainLexicon().Mapped();
  std::printf("%.0f %d\n", RssAnonBytes() - before, mapped ? 1 : 0);
  return engines.loaded ? 0 : 1;
}

void BM_LoadBothLanguagesFromImages(benchmark::State& state) {
  LoadBothLanguages(state, tesselin::DecodeUtf8(kFolder));
}
BENCHMARK(BM_LoadBothLanguagesFromImages)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LoadBothLanguagesFromTextFiles(benchmark::State& state) { LoadBothLanguages(state, TextOnlyFolder()); }
BENCHMARK(BM_LoadBothLanguagesFromTextFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Learning at 100 000 learned words (and near the file's size limit, about
// 800 000), both engines: one new word learned by the key that learns it (in
// place), one learned word taken back, and both learned lexicons made anew
// from the list (what each of them cost before).
void LearnAtScale(benchmark::State& state, int kind) {
  Engines engines = LoadBoth(tesselin::DecodeUtf8(kFolder));
  if (!engines.loaded) state.SkipWithError("the dictionaries folder is not built");
  tesselin::LearnedAtScale learned(*engines.english, *engines.german, static_cast<size_t>(state.range(0)));
  size_t n = 0;
  for (auto _ : state) {
    if (kind == 0) learned.Learn(n++);
    if (kind == 1) learned.Unlearn(n++);
    if (kind == 2) learned.Rebuild();
  }
  state.counters["learned_words"] = static_cast<double>(learned.Size());
}

void BM_LearnOneWord(benchmark::State& state) { LearnAtScale(state, 0); }
BENCHMARK(BM_LearnOneWord)->Arg(100000)->Arg(800000)->Unit(benchmark::kMicrosecond);
void BM_UnlearnOneWord(benchmark::State& state) { LearnAtScale(state, 1); }
BENCHMARK(BM_UnlearnOneWord)->Arg(100000)->Arg(800000)->Unit(benchmark::kMicrosecond)->Iterations(2000);
void BM_RebuildBothLearnedLexicons(benchmark::State& state) { LearnAtScale(state, 2); }
BENCHMARK(BM_RebuildBothLearnedLexicons)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--private-memory-of") return PrintPrivateMemoryOfOneLoad(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
