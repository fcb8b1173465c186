/*
 * Times framework calls through BrakeTimer objects and engages a latch when they run too long. The
 * timer's destructor converts counter ticks to milliseconds and passes them to JudgeCall, which
 * engages at once or consults the ring of recent slow calls. Nesting depth and exemption are kept
 * per thread, while a Brake and its ring can be shared between threads.
 */
#include "textservice/Brake.h"

#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#endif

namespace tesselin {
namespace {

constexpr double kSlowCallMs = 150.0;
constexpr double kVerySlowCallMs = 1000.0;
constexpr uint64_t kBurstWindowMs = 60000;

thread_local int32_t timedCallDepth = 0;
thread_local bool exemptCall = false;

class SystemClock final : public BrakeClock {
 public:
#ifdef _WIN32
  int64_t Counter() const override {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
  }
  int64_t Frequency() const override {
    static const int64_t frequency = [] {
      LARGE_INTEGER f;
      QueryPerformanceFrequency(&f);
      return f.QuadPart;
    }();
    return frequency;
  }
  uint64_t TickCount() const override { return GetTickCount64(); }
#else
  int64_t Counter() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  int64_t Frequency() const override { return 1000000000; }
  uint64_t TickCount() const override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
#endif
};

}  // namespace

const BrakeClock& SystemBrakeClock() {
  static const SystemClock clock;
  return clock;
}

// After the write, index_ moves on to the oldest of the three slots. Ticks 1000, 31000 and 61000
// compare 61000 with 1000, and 60000 is still inside the window. A zero slot means fewer than
// three calls were recorded.
bool SlowCallRing::RecordSlowCall(uint64_t tick) {
  std::unique_lock guard(lock_);
  ticks_[index_] = tick;
  index_ = (index_ + 1) % ticks_.size();
  const uint64_t oldest = ticks_[index_];
  return oldest != 0 && tick - oldest <= kBurstWindowMs;
}

void Brake::JudgeCall(double milliseconds) {
  if (milliseconds < kSlowCallMs) return;
  if (milliseconds >= kVerySlowCallMs) {
    Engage();
    return;
  }
  if (ring_.RecordSlowCall(clock_.TickCount())) Engage();
}

Brake& ProcessBrake() {
  static Brake brake(SystemBrakeClock());
  return brake;
}

void ExemptFromBrake() { exemptCall = true; }

BrakeTimer::BrakeTimer(Brake& brake) : brake_(brake) {
  outermost_ = timedCallDepth++ == 0;
  if (outermost_) {
    // Cleared only when an outermost call starts, so an exemption set at any depth lasts until
    // that call ends.
    exemptCall = false;
    start_ = brake_.Clock().Counter();
  }
}

BrakeTimer::~BrakeTimer() {
  --timedCallDepth;
  // The depth is lowered before this return, so nesting stays balanced on every path.
  if (!outermost_ || exemptCall || brake_.Engaged()) return;
  const int64_t elapsed = brake_.Clock().Counter() - start_;
  const int64_t frequency = brake_.Clock().Frequency();
  if (frequency <= 0) return;
  brake_.JudgeCall(static_cast<double>(elapsed) * 1000.0 / static_cast<double>(frequency));
}

}  // namespace tesselin
