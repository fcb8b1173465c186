// Timing of the keystroke path under Wine with the fake host: one ordinary
// key (the key calls and the refresh with one decision) and a correcting
// Space. Prints the median and the 99th percentile of each, twice: the whole
// key as the fake application types it, and the text service's own calls
// within it (its key and edit sink calls and the edit sessions it was granted
// later), which leave out the fake application's share.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tsfhost/CallTimes.h"
#include "textservice/tests/ScenarioSupport.h"

namespace {

double Milliseconds(LONGLONG ticks) {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

void Report(const char* name, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const double median = samples[samples.size() / 2];
  const double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  std::printf("%-28s n=%zu  median %.3f ms  p99 %.3f ms\n", name, samples.size(), median, p99);
}

// The text service's time so far: the host reports each of its calls.
class ServiceClock {
 public:
  ServiceClock() {
    tesselin::tsfhost::CallTimes::Observe(
        [this](double milliseconds, tesselin::tsfhost::CallKind) { total_ += milliseconds; });
  }
  ~ServiceClock() { tesselin::tsfhost::CallTimes::Observe({}); }
  ServiceClock(const ServiceClock&) = delete;
  ServiceClock& operator=(const ServiceClock&) = delete;
  double Total() const { return total_; }

 private:
  double total_ = 0;
};

// Times keys twice: the whole key, and the text service's calls within it.
class KeyTimes {
 public:
  explicit KeyTimes(const ServiceClock& clock) : clock_(clock) {}

  template <typename TypeKey>
  void Time(TypeKey typeKey) {
    const double serviceBefore = clock_.Total();
    const LONGLONG start = Now();
    typeKey();
    whole_.push_back(Milliseconds(Now() - start));
    service_.push_back(clock_.Total() - serviceBefore);
  }

  void Report(const std::string& name) const {
    ::Report((name + ", whole key").c_str(), whole_);
    ::Report((name + ", text service").c_str(), service_);
  }

 private:
  const ServiceClock& clock_;
  std::vector<double> whole_;
  std::vector<double> service_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace tesselin;
  // Rounds of typing per case; a shorter run for a quick look.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
  scenario::PrepareUserState();
  {
    // The host and typing driver alone, without a text service: their share.
    tsfhost::FakeHost bare;
    std::vector<double> keysAlone;
    for (int round = 0; round < rounds; ++round) {
      for (char16_t ch : std::u16string_view(u"hous")) {
        const LONGLONG start = Now();
        bare.keyboard().Type(ch);
        keysAlone.push_back(Milliseconds(Now() - start));
      }
    }
    Report("host alone, ordinary key", keysAlone);
  }
  for (bool popup : {false, true}) {
  scenario::SetShowPopup(popup);
  for (const scenario::HostKind& kind :
       {scenario::HostKind{tsfhost::LockPolicy::GrantSync, tsfhost::KeyCallPattern::ClaimedOnly},
        scenario::HostKind{tsfhost::LockPolicy::RefuseSync, tsfhost::KeyCallPattern::ClaimedOnly}}) {
    auto host = scenario::StartHost(kind);
    if (!host) return 1;
    auto& keys = host->keyboard();
    keys.Type(u"I saw ");  // the first refresh loads the dictionaries: not timed

    const ServiceClock clock;
    KeyTimes ordinary(clock);
    KeyTimes correcting(clock);
    for (int round = 0; round < rounds; ++round) {
      // Ordinary keys: letters of a word that needs no correction.
      for (char16_t ch : std::u16string_view(u"hous")) ordinary.Time([&] { keys.Type(ch); });
      keys.Type(u"e ");
      // A correcting Space after a typo.
      keys.Type(u"teh");
      correcting.Time([&] { keys.Type(u' '); });
      if (host->context()->text().size() > 2000) host->context()->AppReset(u"I saw ");
    }
    const std::string label = scenario::HostKindName(kind) + (popup ? " window" : " no window");
    ordinary.Report(label + " ordinary key");
    correcting.Report(label + " correcting space");
  }
  }
  return 0;
}
