// Cost of the settings reads on the keystroke path, under Wine: IsActiveHere()
// with an unchanged generation and ReadLanguage(), each one open and one map
// of the language-state block, and three reads that share one copy in a read
// scope, beside a plain keyboard-state read for scale. Times every call with
// the performance counter and prints the median and the 99th percentile.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/win/ActiveHere.h"
#include "common/win/ExcludedAppsPublisher.h"
#include "common/win/SettingsReader.h"
#include "common/win/SettingsWriter.h"

namespace tesselin {
namespace {

constexpr int kWarmUp = 200;
constexpr int kCalls = 20000;

template <typename Call>
void Measure(const char* name, Call call) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  volatile int sink = 0;
  for (int i = 0; i < kWarmUp; ++i) sink = sink + static_cast<int>(call());
  std::vector<double> micros;
  micros.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    sink = sink + static_cast<int>(call());
    QueryPerformanceCounter(&end);
    micros.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart));
  }
  std::sort(micros.begin(), micros.end());
  std::printf("%-40s median %8.2f us   p99 %8.2f us   (%d calls)\n", name, micros[micros.size() / 2],
              micros[micros.size() * 99 / 100], kCalls);
}

int Run() {
  {
    // No tray program: the readers fall back to the registry.
    Measure("ReadLanguage, no block (registry)", [] { return static_cast<int>(StoredLanguage(ReadLanguage())); });
  }
  SettingsWriter settings;
  settings.NormaliseSettings();
  ExcludedAppsPublisher publisher(settings);
  publisher.PublishExcludedApps();
  if (!IsActiveHere()) {
    std::printf("IsActiveHere() is false with the block present\n");
    return 1;
  }
  // For comparison: one plain round trip to the server of the same kind of
  // size, without mapping memory.
  Measure("GetKeyboardState (one server call)", [] {
    BYTE states[256];
    return GetKeyboardState(states) ? 1 : 0;
  });
  Measure("IsActiveHere, unchanged generation", [] { return IsActiveHere(); });
  Measure("three reads in one read scope", [] {
    LanguageStateReadScope call;
    return (IsActiveHere() ? 1 : 0) + static_cast<int>(StoredLanguage(ReadLanguage())) + static_cast<int>(ReadLearnedGeneration());
  });
  Measure("ReadLanguage, block present", [] { return static_cast<int>(StoredLanguage(ReadLanguage())); });
  Measure("ReadLearnedGeneration, block present", [] { return ReadLearnedGeneration(); });
  return 0;
}

}  // namespace
}  // namespace tesselin

int main() { return tesselin::Run(); }
