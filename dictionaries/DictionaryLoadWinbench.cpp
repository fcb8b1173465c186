// Loading both languages under Windows from the dictionaries folder beside the
// executable, as the text input processor finds it beside its DLL. Timed with
// the performance counter; prints the median and the 99th percentile.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/CorrectionEngine.h"

namespace {

std::u16string FolderBesideExecutable() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  folder += L"dictionaries\\";
  return std::u16string(reinterpret_cast<const char16_t*>(folder.data()), folder.size());
}

}  // namespace

int main() {
  const std::u16string folder = FolderBesideExecutable();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> millis;
  for (int run = 0; run < 15; ++run) {
    LARGE_INTEGER start, stop;
    QueryPerformanceCounter(&start);
    auto english = std::make_unique<tesselin::CorrectionEngine>();
    auto german = std::make_unique<tesselin::CorrectionEngine>();
    const bool loaded = english->LoadLanguage(folder, u"en_US") && german->LoadLanguage(folder, u"de_DE");
    german->SetPartner(&english->MainLexicon(), 1000);
    QueryPerformanceCounter(&stop);
    if (!loaded) {
      std::printf("dictionaries not found beside the executable\n");
      return 1;
    }
    millis.push_back(1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
  }
  std::sort(millis.begin(), millis.end());
  const double median = millis[millis.size() / 2];
  const double p99 = millis[std::min(millis.size() - 1, static_cast<size_t>(0.99 * millis.size()))];
  std::printf("load both languages: median %.1f ms\n", median);
  std::printf("load both languages: p99 %.1f ms\n", p99);
  return 0;
}
