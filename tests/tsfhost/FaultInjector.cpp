/*
 * Each call is tested first against the countdown set by FailNext and then against the seeded
 * random draw, with a pending delay served before both. Names match by substring.
 */
#include "tests/tsfhost/FaultInjector.h"

#include <chrono>
#include <thread>

namespace tesselin::tsfhost {

void FaultInjector::Configure(std::uint32_t seed, double probability, std::vector<std::string> only) {
  random_.seed(seed);
  probability_ = probability;
  only_ = std::move(only);
}

void FaultInjector::FailNext(std::string call, int count, int skip) {
  failNextCall_ = std::move(call);
  failNextCount_ = count;
  failNextSkip_ = skip;
}

void FaultInjector::DelayNext(std::string call, int milliseconds) {
  delayCall_ = std::move(call);
  delayMilliseconds_ = milliseconds;
}

bool FaultInjector::ShouldFail(std::string_view call) {
  ++consulted_;
  if (delayMilliseconds_ > 0 && call.find(delayCall_) != std::string_view::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds_));
    delayMilliseconds_ = 0;
  }
  // With count 2 and skip 1, the first matching call passes at once without a random draw, and the
  // next two fail.
  if (failNextCount_ > 0 && call.find(failNextCall_) != std::string_view::npos) {
    if (failNextSkip_ > 0) {
      --failNextSkip_;
      return false;
    }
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
  // The generator advances only for calls that get this far, so a seed repeats its failures only
  // while the sequence of eligible calls stays the same.
  if (std::uniform_real_distribution<double>(0, 1)(random_) >= probability_) return false;
  ++injected_;
  return true;
}

}  // namespace tesselin::tsfhost
