// Seeded random failures for the host's framework calls: every host method
// that the text service calls asks ShouldFail(name) first and returns an
// error without changing anything when told to.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::tsfhost {

class FaultInjector {
 public:
  // probability 0 switches injection off. When only is not empty, just the
  // calls whose name contains one of its entries can fail.
  void Configure(std::uint32_t seed, double probability, std::vector<std::string> only = {});
  // The next count calls whose name contains call fail, whatever else is
  // configured, once skip such calls have passed.
  void FailNext(std::string call, int count, int skip = 0);
  // The next call whose name contains call takes `milliseconds` longer, as
  // a slow application's would, and then answers as usual.
  void DelayNext(std::string call, int milliseconds);
  void Disable() {
    probability_ = 0;
    failNextCount_ = 0;
    failNextSkip_ = 0;
    delayMilliseconds_ = 0;
  }

  bool ShouldFail(std::string_view call);

  std::uint64_t injected() const { return injected_; }
  std::uint64_t consulted() const { return consulted_; }

 private:
  std::mt19937 random_{1};
  double probability_ = 0;
  std::vector<std::string> only_;
  std::string failNextCall_;
  int failNextCount_ = 0;
  int failNextSkip_ = 0;
  std::string delayCall_;
  int delayMilliseconds_ = 0;
  std::uint64_t injected_ = 0;
  std::uint64_t consulted_ = 0;
};

}  // namespace tesselin::tsfhost
