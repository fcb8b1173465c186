/*
 * Times the outermost call into the text service on a thread and notes whether the slow ones would
 * trip its brake. Timer feeds Record, which sets a flag shared by the whole process under a lock.
 * The flag stays set until Reset.
 */
#include "tests/tsfhost/SlowCalls.h"

#include <array>
#include <mutex>

namespace tesselin::tsfhost {

namespace {

constexpr double kSlowMs = 150.0;
constexpr double kVerySlowMs = 1000.0;
constexpr uint64_t kBurstWindowMs = 60000;

struct SlowCallState {
  std::mutex lock;
  std::array<uint64_t, 3> ticks{};
  size_t index = 0;
  bool braked = false;
};

SlowCallState& State() {
  static SlowCallState state;
  return state;
}

double Frequency() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return frequency;
}

// Calls into the text service nest (an edit session inside a key call):
// only the outermost is timed, as the text service times it.
thread_local int depth = 0;

}  // namespace

SlowCalls::Timer::Timer() {
  if (depth++ == 0) QueryPerformanceCounter(&start_);
}

SlowCalls::Timer::~Timer() {
  // Inner timers leave here; their time is already part of the outermost call.
  if (--depth != 0) return;
  LARGE_INTEGER end;
  QueryPerformanceCounter(&end);
  Record(static_cast<double>(end.QuadPart - start_.QuadPart) * 1000.0 / Frequency());
}

void SlowCalls::Record(double milliseconds) {
  if (milliseconds < kSlowMs) return;
  SlowCallState& s = State();
  std::lock_guard guard(s.lock);
  if (milliseconds >= kVerySlowMs) {
    s.braked = true;
    return;
  }
  const uint64_t now = GetTickCount64();
  s.ticks[s.index] = now;
  s.index = (s.index + 1) % s.ticks.size();
  // After the step, index points at the oldest of three entries. Slow calls at 10, 30 and 65 s
  // compare 65 with 10: 55 s apart, so the brake trips. Zero marks an unused slot.
  const uint64_t oldest = s.ticks[s.index];
  if (oldest != 0 && now - oldest <= kBurstWindowMs) s.braked = true;
}

bool SlowCalls::WouldHaveBraked() {
  SlowCallState& s = State();
  std::lock_guard guard(s.lock);
  return s.braked;
}

void SlowCalls::Reset() {
  SlowCallState& s = State();
  std::lock_guard guard(s.lock);
  s.ticks = {};
  s.index = 0;
  s.braked = false;
}

}  // namespace tesselin::tsfhost
