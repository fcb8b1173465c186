// The learned-words reload under Wine, as a text input processor does it
// when the generation moves: the file read and the parse, for files of
// 10 000, 100 000 and 1 000 000 lines and the largest file that still reads.
// Prints the median of five reloads of each. Leaves the file empty.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/LearnedWords.h"
#include "common/tests/LearnedWordsSampleFile.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"

namespace tesselin {
namespace {

constexpr int kReloads = 5;

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool Measure(const char* name, const std::string& bytes) {
  if (!ReplaceLearnedWordsFile(bytes)) {
    std::printf("%s: the file could not be written\n", name);
    return false;
  }
  std::vector<double> read, parse;
  size_t entries = 0;
  for (int i = 0; i < kReloads; ++i) {
    LARGE_INTEGER start, between, end;
    QueryPerformanceCounter(&start);
    const std::string file = ReadLearnedWordsFile();
    QueryPerformanceCounter(&between);
    const LearnedWordsList list = ParseLearnedWords(file);
    QueryPerformanceCounter(&end);
    if (file.size() != bytes.size()) {
      std::printf("%s: read %zu of %zu bytes\n", name, file.size(), bytes.size());
      return false;
    }
    read.push_back(Milliseconds(start, between));
    parse.push_back(Milliseconds(between, end));
    entries = list.size();
  }
  std::sort(read.begin(), read.end());
  std::sort(parse.begin(), parse.end());
  std::printf("%-26s %9zu bytes %8zu entries   read %8.1f ms   parse %8.1f ms\n", name, bytes.size(), entries,
              read[kReloads / 2], parse[kReloads / 2]);
  return true;
}

int Run() {
  if (EnsureLearnedWordsFile().empty()) {
    std::printf("no per-user folder\n");
    return 1;
  }
  bool ok = Measure("10 000 lines", LearnedWordsSampleFile(10000)) &&
            Measure("100 000 lines", LearnedWordsSampleFile(100000)) &&
            Measure("1 000 000 lines", LearnedWordsSampleFile(1000000)) &&
            Measure("size limit - 1 byte", LearnedWordsSampleFile(static_cast<size_t>(-1), kLearnedWordsFileLimit));
  ReplaceLearnedWordsFile("");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace tesselin

int main() { return tesselin::Run(); }
