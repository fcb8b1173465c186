#include "tests/tsfhost/FaultInjector.h"

namespace tesselin::tsfhost {

void FaultInjector::Configure(std::uint32_t seed, double probability, std::vector<std::string> only) {
  random_.seed(seed);
  probability_ = probability;
  only_ = std::move(only);
}

void FaultInjector::FailNext(std::string call, int count) {
  failNextCall_ = std::move(call);
  failNextCount_ = count;
}

bool FaultInjector::ShouldFail(std::string_view call) {
  ++consulted_;
  if (failNextCount_ > 0 && call.find(failNextCall_) != std::string_view::npos) {
    --failNextCount_;
    ++injected_;
    return true;
  }
  if (probability_ <= 0) return false;
  if (!only_.empty()) {
    bool listed = false;
    for (const auto& name : only_) listed = listed || call.find(name) != std::string_view::npos;
    if (!listed) return false;
  }
  if (std::uniform_real_distribution<double>(0, 1)(random_) >= probability_) return false;
  ++injected_;
  return true;
}

}  // namespace tesselin::tsfhost
